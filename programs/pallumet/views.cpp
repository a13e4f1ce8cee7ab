// The six views of groups 1 and 2: the specimens with their mean forms, or
// the mean forms alone, in Procrustes, BC or SBR registration. Each computes
// first, then replaces the picture.
#include "core/procrustes.hpp"
#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/guards.hpp"
#include "programs/pallumet/registration.hpp"
#include "stats/consensus.hpp"

namespace pallumet::actions {

namespace {

void fit_view() {
    rt::axis("auto");
    rt::axis("equal");
}

// Group 2's consensus form fitted onto group 1's, and group 2's specimens
// fitted again onto it; the Procrustes views turn everything by the
// reference angle.
void procrustes_view(const State& s, bool specimens) {
    if (!pair_comparable(s) || !kit::reference_angle_fits()) return;
    const stats::ConsensusPca g1 = stats::getconsensuspca(s.DATA1);
    const stats::ConsensusPca g2 = stats::getconsensuspca(s.DATA2);
    const rt::Matrix x2ref = core::getpsup(g2.y, g1.y);
    const rt::Matrix x2p = specimens ? core::getpsup(g2.xpt, x2ref) : rt::Matrix();
    rt::cla();
    if (specimens) display::showshape_rot(g1.xpt, s.group1spec);
    display::showshape_rot(g1.y, s.mean1spec);
    if (specimens) display::showshape_rot(x2p, s.group2spec);
    display::showshape_rot(x2ref, s.mean2spec);
    fit_view();
}

// Each group registered by itself on the baseline (BC, or SBR when `sbr`).
void baseline_view(const State& s, bool sbr, bool specimens) {
    if (!pair_loaded(s)) return;
    const auto b = registrable_baseline(s.DATA1, s.DATA2);
    if (!b) return;
    const rt::Matrix data1bc = registered(s.DATA1, *b, sbr);
    const rt::Matrix data2bc = registered(s.DATA2, *b, sbr);
    rt::cla();
    if (specimens) display::showshape(data1bc, s.group1spec);
    display::showshape(rt::column_mean(data1bc), s.mean1spec);
    if (specimens) display::showshape(data2bc, s.group2spec);
    display::showshape(rt::column_mean(data2bc), s.mean2spec);
    fit_view();
}

}  // namespace

void ShowProcrustes(State& s, const rt::Value&) { procrustes_view(s, true); }
void ShowMeanP(State& s, const rt::Value&) { procrustes_view(s, false); }
void ShowBC(State& s, const rt::Value&) { baseline_view(s, false, true); }
void ShowSBR(State& s, const rt::Value&) { baseline_view(s, true, true); }
void ShowMeanBC(State& s, const rt::Value&) { baseline_view(s, false, false); }
void ShowMeanSBR(State& s, const rt::Value&) { baseline_view(s, true, false); }

}  // namespace pallumet::actions
