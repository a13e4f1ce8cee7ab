// LoadUData and LoadUGroup: specimens of unknown group, superimposed on the
// reference form of the analysis and projected on its canonical axes.
#include "programs/teskin/unknowns.hpp"

#include "display/styling_tools.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/canonical_variates.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/program.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/tags.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace teskin {

namespace {

void commit(State& s, UnknownScores&& u) {
    rt::Matrix active = rt::scalar(1);  // the one step that can fail, first
    s.UDATA = std::move(u.UDATA);
    s.UPWSCORES = std::move(u.UPWSCORES);
    s.UCVASCORES = std::move(u.UCVASCORES);
    s.NUCVASCORES = std::move(u.NUCVASCORES);
    s.UNKNOWNACTIVE = std::move(active);
}

UnknownScores scores_of(const State& s, const rt::Matrix& udata) {
    return score_unknowns(udata, s.reference, s.pwscores, s.Vmatrix, s.vstats->eigenvec);
}

// Configuration rows of the sample's width (any odd width of at least 3
// landmarks before a sample is loaded), every value a number.
bool acceptable_unknowns(const State& s, const rt::Matrix& y) {
    const bool width = kit::has_value(s.DATA) ? y.cols() == s.DATA.cols() : y.cols() % 2 == 1 && y.cols() >= 7;
    if (!width || y.rows() < 1) {
        kit::message(messages::unknown_dimensions);
        return false;
    }
    return kit::acceptable_sample(y, 1);
}

}  // namespace

bool rescore_unknowns(State& s) {
    forget_unknown_scores(s);
    if (!kit::has_value(s.UDATA)) return true;
    if (s.UDATA.cols() != s.DATA.cols()) {
        s.UDATA.resize(0, 0);
        s.UGLIST.resize(0, 0);
        return false;
    }
    if (kit::has_value(s.UGLIST)) commit(s, scores_of(s, s.UDATA));
    return true;
}

namespace actions {

void LoadUData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f || !acceptable_unknowns(s, f->y)) return;
    kit::doing(kit::load_words(f->fn), [&] {
        // The block of the unknowns goes in front of what the box showed,
        // each line on its own. The window first, the state last.
        kit::set_text(tags::FileBox,
                      kit::sample_text(f->fn, f->y, "Unknown File") + "\n" + kit::text_of(tags::FileBox));
        std::string fname = f->fn;
        // The group list and the scores belonged to the unknowns loaded before.
        forget_unknown_scores(s);
        s.UGLIST.resize(0, 0);
        s.UDATA = std::move(f->y);
        s.FNAME1 = std::move(fname);
    });
}

void LoadUGroup(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.DATA) || !kit::calculated(s.UDATA, messages::no_unknown_data) || !analysis_done(s) ||
        !kit::reference_angle_fits())
        return;
    if (s.UDATA.cols() != s.DATA.cols()) {
        kit::message(messages::unknown_dimensions);
        return;
    }
    const auto f = kit::choose_and_read();
    if (!f) return;
    rt::Matrix uglist = group_list_column(f->y);
    if (const std::optional<std::string> fault = kit::group_list_fault(uglist, s.UDATA.rows(), symbols_in_force(s))) {
        kit::message(rt::format(messages::unknown_group_list, *fault));
        return;
    }

    kit::BusyPointer busy;
    UnknownScores u = scores_of(s, s.UDATA);
    std::string fname = f->fn;
    // The window first, the state last, by moves that cannot fail.
    rt::cla();
    kit::set_enable(tags::LoadReference, false);
    kit::set_text(tags::GroupBox,
                  rt::format("Unknown File: %s \n %3.0f Specimens \n", fname, static_cast<double>(u.UDATA.rows())));
    for (rt::Index i = 1; i <= u.UDATA.rows(); ++i) draw_group_form(s, u.UDATA.row(i - 1), rt::at(uglist, i), true);
    for (rt::Index i = 1; i <= s.DATA.rows(); ++i) draw_group_form(s, s.DATA.row(i - 1), rt::at(s.GLIST, i), true);
    display::setsymbolfill(rt::gca(), 1, figure_tools());
    s.UGLIST = std::move(uglist);
    s.FNAME1 = std::move(fname);
    commit(s, std::move(u));
}

}  // namespace actions
}  // namespace teskin
