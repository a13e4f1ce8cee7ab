// The four tests of the difference between the mean shapes of groups 1 and
// 2: Hotelling's T-square on BC coordinates, Goodall's F on the Procrustes
// consensus forms, and Goodall's F with its significance from the bootstrap,
// on SBR coordinates or on the Procrustes-aligned specimens.
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/comparisons.hpp"
#include "programs/pallumet/guards.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/registration.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/goodall.hpp"
#include "stats/hotelling.hpp"

namespace pallumet::actions {

namespace {

// The distance routines return a matrix; the distance is its first element.
double distance_between(const rt::Matrix& pdistance) { return pdistance(0, 0); }

void show_result(const std::string& text) { kit::set_text(tags::OutBox, text); }

// Echoes the value kit::find gives for the result box, as a scalar named h, before a result is
// written to it.
void echo_result_box() {
    rt::echo_named("h", [&] { return rt::scalar(kit::find(tags::OutBox)); });
}

// A refusal when the two groups (superimposed or registered) vary too little
// for the test: `variables` of its covariance, or 0 for Goodall's F.
bool spread_allows(const rt::Matrix& x1, const rt::Matrix& x2, rt::Index variables, const char* refused) {
    // The fault text from spread_fault is put into the test's refusal format; a present fault
    // means the test must not run.
    const auto fault = spread_fault(x1, x2, variables);
    if (fault) kit::message(rt::format(refused, *fault));
    return !fault;
}

}  // namespace

// Checks run in this order: loaded pair, baseline, specimen count with memory and time, then the
// spread of the registered groups; each refusal has already shown its message.
void HotT2(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const auto b = registrable_baseline(s.DATA1, s.DATA2);
    if (!b || !hotelling_sizes_allow(s.DATA1, s.DATA2)) return;
    const rt::Matrix data1bc = registered(s.DATA1, *b, false);
    // Registered with false here, with true for the SBR test and range; if the registered rows
    // keep the 21 columns of 10 landmarks, the spread check below uses 21 - 5 = 16 variables, the
    // 2k - 4 of hotelling_sizes_allow.
    const rt::Matrix data2bc = registered(s.DATA2, *b, false);
    // The coordinates less the four that the registration fixes.
    if (!spread_allows(data1bc, data2bc, data1bc.cols() - 5, messages::hotelling_refused)) return;
    const double distance = distance_between(stats::pdistbc(rt::column_mean(data1bc), rt::column_mean(data2bc)));
    // The warning comes before the test is computed and does not stop it.
    warn_if_far(distance, messages::mean_distance_suspect);
    // kit::needing gets the byte count of hoT2b for the specimens and columns together with the
    // work itself.
    const rt::Matrix y = kit::needing(
        stats::hoT2b_bytes(static_cast<double>(data1bc.rows() + data2bc.rows()), static_cast<double>(data1bc.cols())),
        [&] { return stats::hoT2b(data1bc, data2bc); });
    const double p = f_test_p(y);
    // y(0) is F, and y(1) and y(2) are the degrees of freedom the result text shows.
    if (!f_value_shown(y(0), p, messages::hotelling_refused)) return;
    echo_result_box();
    show_result(rt::format(messages::hotelling, y(0), y(1), y(2), p, distance));
}

void GoodallF(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const stats::ConsensusPca g1 = stats::getconsensuspca(s.DATA1);
    const stats::ConsensusPca g2 = stats::getconsensuspca(s.DATA2);
    // The spread is judged on the superimposed specimens xpt, while the test itself takes the raw
    // samples and the consensus forms.
    if (!spread_allows(g1.xpt, g2.xpt, 0, messages::goodall_refused)) return;
    const rt::Matrix y = stats::goodftst_of_means(s.DATA1, s.DATA2, g1.y, g2.y);
    const double distance = distance_between(stats::pdisthds(g1.y, g2.y));
    const double p = f_test_p(y);
    if (!f_value_shown(y(0), p, messages::goodall_refused)) return;
    // Here the warning follows the test, so no warning appears when the F value is refused.
    warn_if_far(distance, messages::mean_distance_suspect);
    echo_result_box();
    show_result(" ");
    show_result(rt::format(messages::goodall, y(0), y(1), y(2), p, distance));
}

void GoodallFSBR(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const auto b = registrable_baseline(s.DATA1, s.DATA2);
    if (!b) return;
    const rt::Matrix data1bc = registered(s.DATA1, *b, true);
    const rt::Matrix data2bc = registered(s.DATA2, *b, true);
    if (!spread_allows(data1bc, data2bc, 0, messages::goodall_refused)) return;
    const rt::Matrix y = stats::goodftstNP(data1bc, data2bc);
    // p is given as 0, which is never NaN, so only the finiteness of F decides.
    if (!f_value_shown(y(0), 0, messages::goodall_refused)) return;
    // Declared at function scope, busy lasts through the bootstrap, the warning dialog and the
    // result.
    kit::BusyPointer busy;
    const double distance = distance_between(stats::pdistbc(rt::column_mean(data1bc), rt::column_mean(data2bc)));
    const double nboots = bootstrap_count();
    const rt::Matrix fscores = stats::goodfbootNP(data1bc, data2bc, nboots);
    // bootstrap_level reads the significance from the bootstrapped F scores and the observed F,
    // y(0).
    const double signif = bootstrap_level(fscores, y(0));
    warn_if_far(distance, messages::mean_distance_suspect);
    show_result(rt::format(messages::goodall_sbr, y(0), signif, nboots, distance));
}

void GoodallFP(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    // Held outside the block so the warning can run after busy has gone; every early return leaves
    // the function, so the 0 is never warned on.
    double distance = 0;
    {
        kit::BusyPointer busy;
        const stats::ConsensusPca g1 = stats::getconsensuspca(s.DATA1);
        const stats::ConsensusPca g2 = stats::getconsensuspca(s.DATA2);
        if (!spread_allows(g1.xpt, g2.xpt, 0, messages::goodall_refused)) return;
        const rt::Matrix y = stats::goodftst_of_means(s.DATA1, s.DATA2, g1.y, g2.y);
        if (!f_value_shown(y(0), 0, messages::goodall_refused)) return;
        const double nboots = bootstrap_count();
        // Unlike GoodallFSBR, this bootstrap resamples the superimposed specimens xpt.
        const rt::Matrix fscores = stats::goodfboot(g1.xpt, g2.xpt, nboots);
        distance = distance_between(stats::pdisthds(g1.y, g2.y));
        const double signif = bootstrap_level(fscores, y(0));
        show_result(rt::format(messages::goodall_procrustes, y(0), signif, nboots, distance));
    }
    warn_if_far(distance, messages::mean_distance_suspect);
}

}  // namespace pallumet::actions
