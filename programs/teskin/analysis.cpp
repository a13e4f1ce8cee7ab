// The analysis: an optional reference form, then the group list, the
// superimposition, the warp scores and their canonical variates with the
// tests of each axis, shown in the results window and saved on request.
#include <new>
#include <set>
#include <string>
#include <utility>

#include "core/geometry.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/group_forms.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/reference_choice.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/canonical_variates.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/program.hpp"
#include "programs/teskin/result_texts.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/text_files.hpp"
#include "programs/teskin/unknowns.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace teskin::actions {

void LoadReference(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.sample.DATA) || !kit::reference_angle_fits()) return;
    // A form without size, with values that are not numbers or with two
    // landmarks at one point has no standard form or no spline to take.
    // Results computed against another reference would be drawn and saved
    // against this one: they go until the next analysis.
    State::Unknowns::Scores unscored = State::Unknowns::Scores::none();
    const auto chosen = kit::put_reference_in_force(s, false, [](const kit::ChosenReference& c) {
        kit::forget_shown_axis_values();
        display::showshape_rot(c.form, "ro");
        kit::message(c.loaded_text, "Reference Loaded");
    });
    if (!chosen) return;
    s.analysis = State::Analysis{};
    s.tests = State::Tests{};
    s.unknowns.scores = std::move(unscored);
}

namespace {

// A group list the analysis can take: one entry per specimen, whole codes
// within the symbols in force, at least two groups, and enough specimens for
// the within-group scatter of the warp scores to have full rank.
bool acceptable_group_list(const State& s, const rt::Matrix& g) {
    const rt::Index n = s.sample.DATA.rows();
    if (g.rows() != n || g.cols() != 1) {
        kit::message(rt::format(messages::list_length, static_cast<double>(n), static_cast<double>(g.size())));
        return false;
    }
    if (const std::optional<std::string> fault = kit::group_list_fault(g, n, symbols_in_force(s))) {
        kit::message(rt::format(kit::group_list_text, *fault));
        return false;
    }
    const std::set<double> groups(g.data(), g.data() + g.size());
    const double count = static_cast<double>(groups.size());
    if (groups.size() < 2) {
        kit::message(messages::one_group);
        return false;
    }
    const double variables = static_cast<double>(s.sample.DATA.cols() - 5);  // 2k - 4
    if (static_cast<double>(n) - count < variables) {
        kit::message(
            rt::format(messages::too_few_specimens, count, variables, count + variables, static_cast<double>(n)));
        return false;
    }
    return true;
}

// The analysis of the sample: the memory it needs fits into what this
// computer can give, and the time it would take is accepted.
double analysis_need(const State& s) {
    return analysis_bytes(static_cast<double>(s.sample.DATA.rows()), static_cast<double>(s.sample.DATA.cols() - 1) / 2);
}
bool memory_suffices(const State& s) {
    const double n = static_cast<double>(s.sample.DATA.rows()), k = static_cast<double>(s.sample.DATA.cols() - 1) / 2;
    return kit::memory_allows(analysis_need(s), rt::format(messages::analysis_size, n, k));
}
bool time_accepted(const State& s) {
    const double n = static_cast<double>(s.sample.DATA.rows()), k = static_cast<double>(s.sample.DATA.cols() - 1) / 2;
    return kit::time_allows(analysis_operations(n, k), rt::format(messages::analysis_size, n, k));
}

// The analysis and its group list and file name in force, by moves that
// cannot fail.
void commit(State& s, Analysis&& a, rt::Matrix&& glist, std::string&& fname) {
    rt::Matrix numcva = a.d;  // the one copy, first
    s.sample = State::Sample{.DATA = std::move(a.DATA),
                             .GLIST = std::move(glist),
                             .reference = std::move(a.reference),
                             .FNAME1 = std::move(fname)};
    s.analysis = State::Analysis{.pwscores = std::move(a.pwscores),
                                 .Vmatrix = std::move(a.Vmatrix),
                                 .Dmatrix = std::move(a.Dmatrix),
                                 .CVAScores = std::move(a.CVAScores),
                                 .NumCVA = std::move(numcva)};
    s.tests = State::Tests{.vstats = std::move(a.vstats), .d = std::move(a.d), .p = std::move(a.p)};
}

}  // namespace

void LoadGroupList(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.sample.DATA) || !kit::reference_angle_fits() || !memory_suffices(s)) return;
    const auto f = kit::choose_and_read();
    if (!f) return;
    // Up to its check the list is a load of its file; then the analysis runs.
    std::optional<rt::Matrix> checked = kit::doing(kit::load_words(f->fn), [&]() -> std::optional<rt::Matrix> {
        rt::Matrix g = group_list_column(f->y);
        if (!acceptable_group_list(s, g)) return std::nullopt;
        return g;
    });
    if (!checked || !time_accepted(s)) return;
    rt::Matrix glist = std::move(*checked);

    kit::BusyPointer busy;
    const bool loaded_reference = kit::has_value(s.settings.referencetype) && s.settings.referencetype(0) != 0;
    Analysis a;
    try {
        a = kit::needing(analysis_need(s), [&] {
            return canonical_variates(s.sample.DATA, glist,
                                      loaded_reference ? std::optional(s.sample.reference) : std::nullopt);
        });
    } catch (const rt::Error& e) {
        kit::message(rt::format(messages::analysis_failed, e.text()));
        return;
    }
    // The unknowns scored on the new axes, the window, and the state last by
    // moves that cannot fail: memory running out on the way changes nothing.
    Rescored rescored = rescore_unknowns(s.unknowns, a);
    std::string fname = f->fn;

    kit::show_group_list("File", fname, a.DATA.rows());
    draw_group_forms(s, a.DATA, glist, true);
    const State::Unknowns& unknowns = rescored.unknowns;
    if (kit::is_true(unknowns.scores.UNKNOWNACTIVE)) draw_group_forms(s, unknowns.UDATA, unknowns.UGLIST, true);
    display::setsymbolfill(rt::gca(), 1, figure_tools());

    show_results(cva_results_text(a.d, a.p, a.vstats));
    kit::message(cva_summary(a.d, a.p), "CVA Complete");
    if (rescored.dropped) kit::message(messages::unknowns_dropped);
    kit::show_first_axes(rt::at(a.Dmatrix, 1), rt::at(a.Dmatrix, 2));
    commit(s, std::move(a), std::move(glist), std::move(fname));
    s.unknowns = std::move(rescored.unknowns);
}

void CheckSig(State& s, const rt::Value&) {
    if (!tests_done(s)) return;
    show_results(cva_results_text(s.tests.d, s.tests.p, *s.tests.vstats));
}

void WriteSig(State& s, const rt::Value&) {
    if (!tests_done(s)) return;
    append_to_chosen_file("File Name for Tests of Significance (Append)",
                          rt::format("\n%s \n\n", cva_results_text(s.tests.d, s.tests.p, *s.tests.vstats)));
}

}  // namespace teskin::actions
