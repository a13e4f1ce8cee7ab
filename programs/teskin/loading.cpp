// LoadData and ClearData: the sample comes in, the state goes out.
#include <utility>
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
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

void LoadData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f || !kit::acceptable_sample(f->y)) return;
    kit::doing(kit::load_words(f->fn), [&] {
        // The window first and the state last, by moves that cannot fail:
        // memory running out on the way leaves both as they were.
        std::string fname = f->fn;
        kit::set_text(tags::FileBox, kit::sample_text(fname, f->y));
        kit::NewSampleSettings settings(default_symbols());
        // A group code table in force stays; any other choice becomes the
        // default symbols, and no choice stays none.
        rt::Matrix altcode = s.altcode;
        if (kit::has_value(altcode) && !(altcode.size() == 1 && altcode(0) == 1)) altcode = rt::scalar(0);
        kit::show_symbols_item(kit::is_true(altcode));
        kit::set_text(tags::GroupBox, "No File Loaded");
        clear_results();
        rt::cla();

        // Nothing computed for another sample stays, nor the unknown specimens
        // loaded beside it, which the next analysis would score as this sample's.
        forget_results(s);
        s.DATA = std::move(f->y);
        s.FNAME1 = std::move(fname);
        settings.store(s);
        s.altcode = std::move(altcode);
        s.UDATA.resize(0, 0);
        s.UGLIST.resize(0, 0);
        s.GLIST.resize(0, 0);
        s.reference.resize(0, 0);
    });
}

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    rt::Matrix inactive = rt::scalar(0);
    forget_shown_eigenvalues();
    kit::set_text(tags::FileBox, "No File Loaded");
    kit::set_text(tags::GroupBox, "No File Loaded");
    kit::restore_start_enables();
    // The state last: nothing here can fail.
    s.DATA.resize(0, 0);
    s.CVAScores.resize(0, 0);
    s.pwscores.resize(0, 0);
    s.UDATA.resize(0, 0);
    s.UCVASCORES.resize(0, 0);
    s.UPWSCORES.resize(0, 0);
    s.UNKNOWNACTIVE = std::move(inactive);
    s.UGLIST.resize(0, 0);
    s.GLIST.resize(0, 0);
    s.Vmatrix.resize(0, 0);
    s.Dmatrix.resize(0, 0);
    s.NumCVA.resize(0, 0);
    s.reference.resize(0, 0);
}

}  // namespace teskin::actions
