// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>
#include "programs/common/display_settings.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "programs/common/window.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// A new sample makes every earlier result stale. What it shows goes first:
// after that nothing can fail.
void forget_results(State& s) {
    forget_components(s);
    s.GLIST.resize(0, 0);
    s.reference.resize(0, 0);
    s.plotsign1 = 1;
    s.plotsign2 = 1;
}

}  // namespace

void LoadData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f || !kit::acceptable_sample(f->y)) return;
    kit::doing(kit::load_words(f->fn), [&] {
        // The window first and the state last, by moves that cannot fail:
        // memory running out on the way leaves both as they were.
        kit::clear_picture();
        kit::set_text(tags::FileBox, kit::sample_text(f->fn, f->y));
        kit::NewSampleSettings settings(default_symbols());
        // A group code table chosen before the load stays in force.
        const bool table_in_force = s.altcode.size() == 1 && s.altcode(0) == 1;
        rt::Matrix altcode = rt::scalar(table_in_force ? 1 : 0);
        kit::show_symbols_item(table_in_force);
        kit::set_text(tags::GroupBox, "No File Loaded");

        forget_results(s);
        s.DATA = std::move(f->y);
        settings.store(s);
        s.altcode = std::move(altcode);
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
    forget_components(s);
    s.DATA.resize(0, 0);
    s.GLIST.resize(0, 0);
    s.reference.resize(0, 0);
    s.altcode = std::move(altcode);
}

}  // namespace dorvane::actions
