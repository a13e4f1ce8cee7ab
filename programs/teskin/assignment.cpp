// Nearest-mean assignment of the specimens on the significant canonical
// axes: the assignment test with Monte-Carlo significance classes, the
// grouping table and the membership lists.
#include "stats/assignment.hpp"

#include <string>

#include "programs/common/guards.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/result_texts.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/text_files.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

namespace {

rt::Index significant_axes(const State& s) { return static_cast<rt::Index>(rt::at(s.analysis.NumCVA, 1)); }

// The known specimens on the significant axes, in the frame of the analysis.
rt::Matrix known_scores(const State& s) { return s.tests.vstats->canon.leftCols(significant_axes(s)); }
// The unknown specimens in the same frame.
rt::Matrix unknown_scores(const State& s) { return s.unknowns.scores.NUCVASCORES.leftCols(significant_axes(s)); }

stats::NearestMeans assign(const State& s, bool with_unknowns) {
    if (with_unknowns) return stats::grpmean1(known_scores(s), s.sample.GLIST, unknown_scores(s), s.unknowns.UGLIST);
    return stats::grpmean1(known_scores(s), s.sample.GLIST);
}

}  // namespace

void RunAssignmentTest(State& s, const rt::Value&) {
    if (!has_significant_axis(s, messages::no_significant_axis)) return;
    const rt::Matrix known = known_scores(s);
    const rt::Matrix drange = stats::rangeCVADist(known, s.sample.GLIST);
    rt::echo_value([&] { return drange; });
    if (!kit::is_true(s.unknowns.scores.UNKNOWNACTIVE)) {
        const stats::NearestMeans r = stats::grpmean1(known, s.sample.GLIST);
        append_to_chosen_file("File Name for Assignments Test File", assignment_test_text(r.y, nullptr, drange));
        return;
    }
    // The test's text is made before the distance file is written, so memory
    // running out in it cannot fail the action after that file is saved (a
    // second run would append the distances twice).
    const stats::NearestMeans r =
        stats::nearest_means_with_unknowns(known, s.sample.GLIST, unknown_scores(s), s.unknowns.UGLIST);
    const std::string text = assignment_test_text(r.y, &r.yunknown, drange);
    offer_distance_file(r, drange.col(3), drange.col(4));
    append_to_chosen_file("File Name for Assignments Test File", text);
}

void ShowGrouping(State& s, const rt::Value&) {
    if (!has_significant_axis(s, messages::no_significant_axis)) return;
    const bool unknowns = kit::is_true(s.unknowns.scores.UNKNOWNACTIVE);
    const stats::NearestMeans r = assign(s, unknowns);
    show_results(grouping_table(r.symgroup, r.zmatrix, unknowns ? &r.zmunknown : nullptr));
}

void WriteGrouping(State& s, const rt::Value&) {
    if (!has_significant_axis(s, messages::no_significant_axis)) return;
    const stats::NearestMeans r = assign(s, false);
    append_to_chosen_file("File Name for CVA based Group membership (Append)",
                          rt::format("\n%s \n\n", grouping_table(r.symgroup, r.zmatrix)));
}

void SaveGroupListCVA(State& s, const rt::Value&) {
    if (!has_significant_axis(s, messages::no_significant_axis)) return;
    append_to_chosen_file("File Name for Grouping Membership List", membership_list(assign(s, false).y));
}

void SaveGroupListUNCVA(State& s, const rt::Value&) {
    if (!has_significant_axis(s, messages::no_significant_axis) || !unknowns_scored(s)) return;
    const stats::NearestMeans r = assign(s, true);
    rt::echo_value([&] { return r.yunknown; });
    rt::echo_value([&] { return r.zmunknown; });
    append_to_chosen_file("File Name for Unknowns Membership List", unknowns_membership_list(r.yunknown));
}

}  // namespace teskin::actions
