#include "programs/teskin/results_window.hpp"

#include <algorithm>

#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/tags.hpp"
#include "programs/teskin/text_files.hpp"
#include "runtime/echo.hpp"

namespace teskin {

void use_main_window() {
    const rt::Handle main = kit::find(tags::Teskin);
    if (main != 0 && rt::current_figure() != main) rt::figure(main);
}

bool results_window_open() {
    const rt::Handle window = kit::find(tags::AuxBox);
    return window != 0 && rt::graphics().object(window).visible;
}

rt::Handle results_control() {
    const rt::Handle current = rt::current_figure();
    // openfig opens the window when there is none and shows it again when it
    // was closed (its layout only hides it), and brings it forward.
    rt::openfig("AuxBox", "reuse");
    if (current != 0) rt::figure(current);
    return kit::find(tags::AuxResults);
}

void show_results(const std::string& text) {
    if (const rt::Handle h = results_control()) rt::set(h, "String", rt::Value(text));
}

void clear_results() { kit::set_text(tags::AuxResults, ""); }

void close_results_window() {
    if (results_window_open()) rt::request_close(kit::find(tags::AuxBox));
    use_main_window();
}

namespace {

// The text as the control holds it: one row per line of a list of lines, each
// filled with blanks to the longest; a text is one row, line ends and all.
std::vector<std::string> text_rows(const rt::Value& string) {
    if (!string.is_list()) return {string.is_text() ? string.text() : std::string()};
    std::vector<std::string> rows;
    std::size_t width = 0;
    for (const rt::Value& line : string.list()) {
        rows.push_back(line.text());
        width = std::max(width, rows.back().size());
    }
    for (std::string& r : rows) r.resize(width, ' ');
    return rows;
}

}  // namespace

void AuxBoxsw() {
    const rt::Handle h = kit::find(tags::AuxResults);
    rt::echo_value([&] { return static_cast<double>(h); });
    // A closed window keeps its text for when it is shown again, but what
    // the user cannot see is not saved.
    if (h == 0 || !results_window_open()) {
        kit::message(messages::results_window_closed);
        return;
    }
    std::string text;
    for (const std::string& row : text_rows(rt::get(h, "String"))) text += row + " \n";
    // The window is empty until an analysis shows its tests, and again after
    // a new sample or Clear.
    if (text.find_first_not_of(" \r\n") == std::string::npos) {
        kit::message(messages::results_window_empty);
        return;
    }
    append_to_chosen_file("File Name for Partial Warp Scores", text);
}

}  // namespace teskin
