/*
 * Keeps Quorvid's window in step with its state: radio buttons follow the mean type and output
 * format, FileBox reports a load, and draw_sample redraws the axes. Choices are read back from the
 * VertButton and from the state's mean fields. SavesEnabled computes the sorted sample ahead of
 * time. Its store then writes the same mean-all type and format 1 that show_saves_enabled puts on
 * the buttons.
 */
#include "programs/quorvid/window_state.hpp"

#include <cmath>
#include <utility>

#include "display/landmark_numbers.hpp"
#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/tags.hpp"
#include "runtime/console.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace quorvid {

void show_meantype(double meantype) {
    // At most one button is set, by exact comparison. A value equal to none of the four constants
    // clears all of them.
    kit::set_value(tags::RefMean, meantype == mean_all ? 1 : 0);
    kit::set_value(tags::RefSmall, meantype == mean_smallest ? 1 : 0);
    kit::set_value(tags::RefLarge, meantype == mean_largest ? 1 : 0);
    kit::set_value(tags::RefUser, meantype == mean_user ? 1 : 0);
}

void show_outformat(double outformat) {
    // Any nonzero format selects X1Y1 and zero selects TPS, so exactly one of the two is on.
    kit::set_value(tags::OutX1Y1, outformat != 0 ? 1 : 0);
    kit::set_value(tags::OutTPS, outformat != 0 ? 0 : 1);
}

void echo_handles(kit::Tag tag) {
    // The tag lookup runs only when echo is enabled. When nothing is found the echoed matrix is 0
    // by 1.
    if (!rt::console().echo_enabled()) return;
    const rt::Handles found = rt::findobj_tag(tag.name());
    rt::Matrix h(static_cast<rt::Index>(found.size()), 1);
    for (std::size_t i = 0; i < found.size(); ++i) h(static_cast<rt::Index>(i), 0) = found[i];
    rt::echo_value([&] { return h; });
}

void show_saves_enabled() {
    kit::set_enable(views_and_saves, true);
    echo_handles(tags::ShowRF);
    echo_handles(tags::SaveRF);
    show_meantype(mean_all);
    show_outformat(1);
}

// nmean starts as the 1 by 1 zero.
SavesEnabled::SavesEnabled(const rt::Matrix& data) : sdata(sortsize(data)), nmean(rt::scalar(0)) {}

void SavesEnabled::store(State& s) noexcept {
    // Both matrices are moved out, so store is meant to be called once per object.
    s.sdata = std::move(sdata);
    s.meantype = mean_all;
    s.nmean = std::move(nmean);
    s.outformat = 1;
}

void show_file(const char* title, const std::string& name, double specimens, double landmarks) {
    kit::set_text(tags::FileBox, std::string(title) + "\n" + name + "\n" +
                                     rt::format(messages::specimen_count, specimens) + "\n" +
                                     rt::format(messages::landmark_count, landmarks));
}

bool vertical_requested() { return kit::value_of(tags::VertButton) != 0; }

FormChoice form_choice(const State& s) {
    // A count that is not a single value becomes NaN, for example when nmean is empty.
    const double n = s.nmean.size() == 1 ? s.nmean(0) : std::nan("");
    // The meantype is truncated to int. The pointer to USERFORM is valid only while s lives.
    return {static_cast<int>(s.meantype), n, &s.USERFORM};
}

void draw_sample(const rt::Matrix& sample, const char* title, const rt::Matrix& form, const char* form_symbol) {
    // The form is drawn after the sample so that it lies on top, and the landmark numbers go on
    // last.
    rt::cla();
    display::showshape(sample, "bo");
    rt::title(title);
    display::showshape(form, form_symbol);
    display::write_landmark_numbers(form);
}

}  // namespace quorvid
