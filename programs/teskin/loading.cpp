// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>
#include "programs/common/display_settings.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/tags.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

void LoadData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f || !kit::acceptable_sample(f->y)) return;

    s.DATA = std::move(f->y);
    s.FNAME1 = f->fn;
    kit::set_text(tags::FileBox, kit::sample_text(s.FNAME1, s.DATA));

    kit::reset_for_new_sample(s, default_symbols());

    // A group code table in force stays; any other choice becomes the
    // default symbols, and no choice stays none.
    if (kit::has_value(s.altcode) && !(s.altcode.size() == 1 && s.altcode(0) == 1)) s.altcode = rt::scalar(0);
    kit::show_symbols_item(kit::is_true(s.altcode));

    // Nothing computed for another sample stays, nor the unknown specimens
    // loaded beside it, which the next analysis would score as this sample's.
    forget_results(s);
    s.UDATA.resize(0, 0);
    s.UGLIST.resize(0, 0);
    s.GLIST.resize(0, 0);
    s.reference.resize(0, 0);
    kit::set_text(tags::GroupBox, "No File Loaded");
    clear_results();
    rt::cla();
}

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    s.DATA.resize(0, 0);
    s.CVAScores.resize(0, 0);
    s.pwscores.resize(0, 0);
    s.UDATA.resize(0, 0);
    s.UCVASCORES.resize(0, 0);
    s.UPWSCORES.resize(0, 0);
    s.UNKNOWNACTIVE = rt::scalar(0);
    s.UGLIST.resize(0, 0);
    s.GLIST.resize(0, 0);
    s.Vmatrix.resize(0, 0);
    s.Dmatrix.resize(0, 0);
    s.NumCVA.resize(0, 0);
    s.reference.resize(0, 0);
    forget_shown_eigenvalues();
    kit::set_text(tags::FileBox, "No File Loaded");
    kit::set_text(tags::GroupBox, "No File Loaded");
    kit::restore_start_enables();
}

}  // namespace teskin::actions
