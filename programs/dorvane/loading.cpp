// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>
#include "programs/common/display_settings.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "programs/common/window.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// A new sample makes every earlier result stale.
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

    kit::clear_picture();
    s.DATA = std::move(f->y);
    kit::set_text(tags::FileBox, kit::sample_text(f->fn, s.DATA));

    kit::reset_for_new_sample(s, default_symbols());

    // A group code table chosen before the load stays in force.
    const bool table_in_force = s.altcode.size() == 1 && s.altcode(0) == 1;
    if (!table_in_force) s.altcode = rt::scalar(0);
    kit::show_symbols_item(table_in_force);

    forget_results(s);
    kit::set_text(tags::GroupBox, "No File Loaded");
}

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    s.DATA.resize(0, 0);
    forget_components(s);
    s.GLIST.resize(0, 0);
    s.reference.resize(0, 0);
    s.altcode = rt::scalar(0);
    // The default symbols are in force again: the menu says so.
    kit::show_symbols_item(false);
    kit::set_text(tags::FileBox, rt::format("No File Loaded"));
    kit::set_text(tags::GroupBox, rt::format("No File Loaded"));
    kit::restore_start_enables();
}

}  // namespace dorvane::actions
