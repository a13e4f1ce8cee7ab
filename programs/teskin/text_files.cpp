/*
 * Both routines write through the kit's save route; the distance offer runs its divisor check,
 * then the question, then the append, so a user is asked only about lists that can be written.
 */
#include "programs/teskin/text_files.hpp"

#include "programs/common/save_route.hpp"
#include "programs/teskin/messages.hpp"
#include "runtime/echo.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"

namespace teskin {

void append_to_chosen_file(const std::string& title, const std::string& text) {
    // Mode "at" appends in text mode, so each save adds to what the file held.
    kit::save_file(title, [&](rt::FileWriter& out) { out.write(text); }, {.mode = "at"});
}

void offer_distance_file(const stats::NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist) {
    stats::check_distance_divisors(r, dstdlist, dmlist);
    const std::string answer = rt::frontend().questdlg(messages::distances_question, messages::distances_question_title,
                                                       {"Yes", "No", "Cancel"}, "Yes");
    rt::echo_named("a", [&] { return answer; });
    // An empty answer, "No" and "Cancel" all end here with nothing written.
    if (answer.empty() || answer[0] != 'Y') return;
    append_to_chosen_file(messages::distances_save_title, stats::distance_file_text(r, dstdlist, dmlist));
}

}  // namespace teskin
