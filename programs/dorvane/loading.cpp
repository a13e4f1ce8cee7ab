// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>

#include "graphics/graphics.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

void LoadData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!kit::acceptable_sample(f->y)) return;
        // The window first and the state last, by moves that cannot fail:
        // memory running out on the way leaves both as they were.
        kit::clear_picture();
        kit::set_text(tags::FileBox, kit::sample_text(f->fn, f->y));
        kit::NewSampleSettings fresh(default_symbols());
        // A group code table chosen before the load stays in force.
        const bool table_in_force = s.symbols.altcode.size() == 1 && s.symbols.altcode(0) == 1;
        rt::Matrix altcode = rt::scalar(table_in_force ? 1 : 0);
        kit::show_symbols_item(table_in_force);
        kit::set_text(tags::GroupBox, "No File Loaded");
        // Every earlier result is stale for a new sample.
        kit::forget_shown_axis_values();

        State::Settings settings;
        State::Markers markers;
        fresh.store(settings, markers);
        s.sample = State::Sample{.DATA = std::move(f->y), .GLIST = {}, .reference = {}};
        s.analysis = State::Analysis{};
        s.markers = std::move(markers);
        s.settings = std::move(settings);
        s.symbols.altcode = std::move(altcode);
    });
}

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    rt::Matrix altcode = rt::scalar(0);
    // The default symbols are in force again: the menu says so.
    kit::show_symbols_item(false);
    kit::set_text(tags::FileBox, rt::format("No File Loaded"));
    kit::set_text(tags::GroupBox, rt::format("No File Loaded"));
    kit::restore_start_enables();
    kit::forget_shown_axis_values();
    // The state last, by moves that cannot fail. The markers, the settings
    // and the group code table stay.
    s.sample = State::Sample{};
    s.analysis = State::Analysis{};
    s.symbols.altcode = std::move(altcode);
}

}  // namespace dorvane::actions
