// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>

#include "graphics/graphics.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/tags.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

void LoadData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!kit::acceptable_sample(f->y)) return;
        // The window first and the state last, by moves that cannot fail:
        // memory running out on the way leaves both as they were.
        std::string fname = f->fn;
        kit::set_text(tags::FileBox, kit::sample_text(fname, f->y));
        kit::NewSampleSettings fresh(default_symbols());
        // A group code table in force stays; any other choice becomes the
        // default symbols, and no choice stays none.
        rt::Matrix altcode = s.symbols.altcode;
        if (kit::has_value(altcode) && !(altcode.size() == 1 && altcode(0) == 1)) altcode = rt::scalar(0);
        // Nothing computed for another sample stays, nor the unknown specimens
        // loaded beside it, which the next analysis would score as this sample's.
        State::Unknowns unknowns = State::Unknowns::none();
        kit::show_symbols_item(kit::is_true(altcode));
        kit::set_text(tags::GroupBox, "No File Loaded");
        clear_results();
        rt::cla();
        kit::forget_shown_axis_values();

        State::Settings settings;
        State::Markers markers;
        fresh.store(settings, markers);
        s.sample = State::Sample{.DATA = std::move(f->y), .GLIST = {}, .reference = {}, .FNAME1 = std::move(fname)};
        s.analysis = State::Analysis{};
        s.tests = State::Tests{};
        s.unknowns = std::move(unknowns);
        s.markers = std::move(markers);
        s.settings = std::move(settings);
        s.symbols.altcode = std::move(altcode);
    });
}

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    State::Unknowns unknowns = State::Unknowns::none();
    kit::forget_shown_axis_values();
    kit::set_text(tags::FileBox, "No File Loaded");
    kit::set_text(tags::GroupBox, "No File Loaded");
    kit::restore_start_enables();
    // The state last, by moves that cannot fail. The tests of significance,
    // the markers, the settings and the symbols stay.
    s.sample = State::Sample{};
    s.analysis = State::Analysis{};
    s.unknowns = std::move(unknowns);
}

}  // namespace teskin::actions
