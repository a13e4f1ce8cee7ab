// LoadUData and LoadUGroup: specimens of unknown group, superimposed on the
// reference form of the analysis and projected on its canonical axes.
#include "programs/teskin/unknowns.hpp"

#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/group_forms.hpp"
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
#include "runtime/text.hpp"

namespace teskin {

namespace {

// Scored on the axes in force: UNKNOWNACTIVE 1.
State::Unknowns::Scores active_scores(UnknownScores& u) {
    rt::Matrix active = rt::scalar(1);  // the one step that can fail, first
    return {.UPWSCORES = std::move(u.UPWSCORES),
            .UCVASCORES = std::move(u.UCVASCORES),
            .NUCVASCORES = std::move(u.NUCVASCORES),
            .UNKNOWNACTIVE = std::move(active)};
}

UnknownScores scores_of(const State& s, const rt::Matrix& udata) {
    return score_unknowns(udata, s.sample.reference, s.analysis.pwscores, s.analysis.Vmatrix, s.tests.vstats->eigenvec);
}

// Configuration rows of the sample's width (any odd width of at least 3
// landmarks before a sample is loaded), every value a number.
bool acceptable_unknowns(const State& s, const rt::Matrix& y) {
    const bool width =
        kit::has_value(s.sample.DATA) ? y.cols() == s.sample.DATA.cols() : y.cols() % 2 == 1 && y.cols() >= 7;
    if (!width || y.rows() < 1) {
        kit::message(messages::unknown_dimensions);
        return false;
    }
    return kit::acceptable_sample(y, 1);
}

}  // namespace

Rescored rescore_unknowns(const State::Unknowns& unknowns, const Analysis& a) {
    if (kit::has_value(unknowns.UDATA) && unknowns.UDATA.cols() != a.DATA.cols())
        return {.unknowns = State::Unknowns::none(), .dropped = true};
    if (!kit::has_value(unknowns.UDATA) || !kit::has_value(unknowns.UGLIST))
        return {
            .unknowns = {.UDATA = unknowns.UDATA, .UGLIST = unknowns.UGLIST, .scores = State::Unknowns::Scores::none()},
            .dropped = false};
    UnknownScores u = score_unknowns(unknowns.UDATA, a.reference, a.pwscores, a.Vmatrix, a.vstats.eigenvec);
    State::Unknowns::Scores scores = active_scores(u);
    return {.unknowns = {.UDATA = std::move(u.UDATA), .UGLIST = unknowns.UGLIST, .scores = std::move(scores)},
            .dropped = false};
}

namespace actions {

void LoadUData(State& s, const rt::Value&) {
    auto f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!acceptable_unknowns(s, f->y)) return;
        // The block of the unknowns goes in front of what the box showed,
        // each line on its own. The window first, the state last.
        kit::set_text(tags::FileBox,
                      kit::sample_text(f->fn, f->y, "Unknown File") + "\n" + kit::text_of(tags::FileBox));
        std::string fname = f->fn;
        // The group list and the scores belonged to the unknowns loaded before.
        State::Unknowns unknowns = State::Unknowns::none(std::move(f->y));
        s.unknowns = std::move(unknowns);
        s.sample.FNAME1 = std::move(fname);
    });
}

void LoadUGroup(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.sample.DATA) || !kit::calculated(s.unknowns.UDATA, messages::no_unknown_data) ||
        !analysis_done(s) || !kit::reference_angle_fits())
        return;
    if (s.unknowns.UDATA.cols() != s.sample.DATA.cols()) {
        kit::message(messages::unknown_dimensions);
        return;
    }
    const auto f = kit::choose_and_read();
    if (!f) return;
    // The list checked, the unknowns scored and drawn: all of it the load of
    // the list's file.
    kit::doing(kit::load_words(f->fn), [&] {
        rt::Matrix uglist = group_list_column(f->y);
        if (const std::optional<std::string> fault =
                kit::group_list_fault(uglist, s.unknowns.UDATA.rows(), symbols_in_force(s))) {
            kit::message(rt::format(messages::unknown_group_list, *fault));
            return;
        }

        kit::BusyPointer busy;
        UnknownScores u = scores_of(s, s.unknowns.UDATA);
        State::Unknowns::Scores scores = active_scores(u);
        std::string fname = f->fn;
        // The window first, the state last, by moves that cannot fail.
        kit::show_group_list("Unknown File", fname, u.UDATA.rows());
        draw_group_forms(s, u.UDATA, uglist, true);
        draw_group_forms(s, s.sample.DATA, s.sample.GLIST, true);
        display::setsymbolfill(rt::gca(), 1, figure_tools());
        s.unknowns.UDATA = std::move(u.UDATA);
        s.unknowns.UGLIST = std::move(uglist);
        s.unknowns.scores = std::move(scores);
        s.sample.FNAME1 = std::move(fname);
    });
}

}  // namespace actions
}  // namespace teskin
