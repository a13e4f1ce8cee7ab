// The four tests of the difference between the mean shapes of groups 1 and
// 2: Hotelling's T-square on BC coordinates, Goodall's F on the Procrustes
// consensus forms, and Goodall's F with its significance from the bootstrap,
// on SBR coordinates or on the Procrustes-aligned specimens.
#include "runtime/echo.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/distance_check.hpp"
#include "programs/pallumet/guards.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/significance.hpp"
#include "runtime/text.hpp"
#include "stats/getconsensuspca.hpp"
#include "stats/goodfboot.hpp"
#include "stats/goodftst.hpp"
#include "stats/hoT2b.hpp"
#include "stats/pdist.hpp"

namespace pallumet::actions {

namespace {

// Both groups registered on the baseline: BC, then SBR when `sbr`.
std::optional<std::pair<rt::Matrix, rt::Matrix>> registered_pair(const State& s, bool sbr) {
    const auto b = baseline_for(s.DATA1, s.DATA2);
    if (!b) return std::nullopt;
    rt::Matrix data1bc = registered(s.DATA1, *b, sbr);
    rt::Matrix data2bc = registered(s.DATA2, *b, sbr);
    return std::pair{std::move(data1bc), std::move(data2bc)};
}

double distance_between(const rt::Matrix& pdistance) { return pdistance(0, 0); }

void show_result(const std::string& text) { kit::set_text("OutBox", text); }

void echo_result_box() { rt::echo_named("h", [&] { return rt::scalar(kit::find("OutBox")); }); }

}  // namespace

void HotT2(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const auto bc = registered_pair(s, false);
    if (!bc) return;
    const auto& [data1bc, data2bc] = *bc;
    const double distance = distance_between(stats::pdistbc(rt::column_mean(data1bc), rt::column_mean(data2bc)));
    warn_if_far(distance, messages::mean_distance_suspect);
    const rt::Matrix y = stats::hoT2b(data1bc, data2bc);
    const double p = f_test_p(y);
    echo_result_box();
    show_result(rt::format(messages::hotelling, y(0), y(1), y(2), p, distance));
}

void GoodallF(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const rt::Matrix y = stats::goodftst(s.DATA1, s.DATA2);
    const rt::Matrix x1ref = stats::getconsensuspca(s.DATA1).y;
    const rt::Matrix x2ref = stats::getconsensuspca(s.DATA2).y;
    const double distance = distance_between(stats::pdisthds(x1ref, x2ref));
    const double p = f_test_p(y);
    warn_if_far(distance, messages::mean_distance_suspect);
    echo_result_box();
    show_result(" ");
    show_result(rt::format(messages::goodall, y(0), y(1), y(2), p, distance));
}

void GoodallFSBR(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    const auto sbr = registered_pair(s, true);
    if (!sbr) return;
    kit::BusyPointer busy;
    const auto& [data1bc, data2bc] = *sbr;
    const double distance = distance_between(stats::pdistbc(rt::column_mean(data1bc), rt::column_mean(data2bc)));
    const rt::Matrix y = stats::goodftstNP(data1bc, data2bc);
    const double nboots = bootstrap_count();
    const rt::Matrix fscores = stats::goodfbootNP(data1bc, data2bc, nboots);
    const double signif = bootstrap_level(fscores, y(0));
    warn_if_far(distance, messages::mean_distance_suspect);
    show_result(rt::format(messages::goodall_sbr, y(0), signif, nboots, distance));
}

void GoodallFP(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    double distance = 0;
    {
        kit::BusyPointer busy;
        const rt::Matrix y = stats::goodftst(s.DATA1, s.DATA2);
        const double nboots = bootstrap_count();
        const stats::ConsensusPca g1 = stats::getconsensuspca(s.DATA1);
        const stats::ConsensusPca g2 = stats::getconsensuspca(s.DATA2);
        const rt::Matrix fscores = stats::goodfboot(g1.xpt, g2.xpt, nboots);
        distance = distance_between(stats::pdisthds(g1.y, g2.y));
        const double signif = bootstrap_level(fscores, y(0));
        show_result(rt::format(messages::goodall_procrustes, y(0), signif, nboots, distance));
    }
    warn_if_far(distance, messages::mean_distance_suspect);
}

}  // namespace pallumet::actions
