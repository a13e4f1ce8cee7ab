// Bootstrap ranges of the distance between the means of groups 1 and 2:
// partial Procrustes (also for a second pair, with the range of the
// difference of the two pairs' distances), full Procrustes, and between the
// SBR mean forms with every resampled mean drawn.
#include <utility>
#include <vector>

#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/comparisons.hpp"
#include "programs/pallumet/guards.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/registration.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"
#include "stats/bootstrap_ranges.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"

namespace pallumet::actions {

namespace {

// The level handed to every bootstrap range routine here; the result texts call the ranges 95
// percent, which is 1 - 0.05.
constexpr double alpha = 0.05;

// Entries 1 and 2 of drange fill the two bounds of the range line and entry 5 the standard error
// line; the two formatted pieces are joined with nothing between them.
std::string range_text(const char* range_format, const char* error_format, double distance, const rt::Matrix& drange) {
    return rt::strcat({rt::format(range_format, distance, rt::at(drange, 1), rt::at(drange, 2)),
                       rt::format(error_format, rt::at(drange, 5))});
}

// Distance between the consensus forms of two samples, the first element of what pdisthds2
// returns; this is the point value shown beside the bootstrap range, computed apart from it.
double consensus_distance(const rt::Matrix& a, const rt::Matrix& b) {
    return stats::pdisthds2(stats::getconsensuspca(a).y, stats::getconsensuspca(b).y)(0, 0);
}

}  // namespace

// Refuses unless groups 1 and 2 are loaded with equal widths; pair_comparable has already shown
// the message, so the early return is silent.
void DistanceDist(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    rt::Matrix drange;
    {
        // The block bounds busy, so its destructor runs before the warning dialog at the end and
        // not while the dialog waits.
        kit::BusyPointer busy;
        const double nboots = bootstrap_count();
        drange = stats::pdistbootshow2(s.DATA1, s.DATA2, nboots, alpha);
        rt::cla();  // after the replicates: a stopped range leaves the picture
        const double distance = consensus_distance(s.DATA1, s.DATA2);
        kit::set_text(tags::OutBox, range_text(messages::partial_range, messages::partial_error, distance, drange));
    }
    // Checks entry 2, the upper bound of the range, not the point distance: a range reaching above
    // 1 warns even when the distance itself is below 1.
    warn_if_far(rt::at(drange, 2), messages::procrustes_distance_suspect);
}

void DistanceFour(State& s, const rt::Value&) {
    if (!pair_comparable(s) || !second_pair_comparable(s)) return;
    rt::Matrix drange;
    {
        kit::BusyPointer busy;
        const double nboots = bootstrap_count();
        // Entries 1, 2 and 5 describe pair 1-2, entries 8, 9 and 10 pair 3-4, and entries 6 and 7
        // the range of the difference, as the text built below reads them.
        drange = stats::pdistbootshow3(s.DATA1, s.DATA2, s.DATA3, s.DATA4, nboots, alpha);
        rt::cla();
        rt::echo_named("drange", [&] { return drange; });
        const double distance12 = consensus_distance(s.DATA1, s.DATA2);
        const double distance34 = consensus_distance(s.DATA3, s.DATA4);
        const std::string pair12 = range_text(messages::pair12_range, messages::partial_error, distance12, drange);
        const std::string both =
            rt::strcat({pair12, rt::format(messages::pair34_range, distance34, rt::at(drange, 8), rt::at(drange, 9)),
                        rt::format(messages::partial_error, rt::at(drange, 10))});
        kit::set_text(tags::OutBox,
                      rt::strcat({both, rt::format(messages::difference_range, rt::at(drange, 6), rt::at(drange, 7))}));
    }
    // Only pair 1-2's upper bound, entry 2, is checked; pair 3-4's bound in entry 9 is not.
    warn_if_far(rt::at(drange, 2), messages::procrustes_distance_suspect);
}

void FullDistanceDist(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    rt::Matrix drange;
    {
        kit::BusyPointer busy;
        const double nboots = bootstrap_count();
        // The axes are not cleared here, unlike in the partial and SBR ranges.
        drange = stats::pdistbootfull(s.DATA1, s.DATA2, nboots, alpha);
        const rt::Matrix x1ref = stats::getconsensuspcafull(s.DATA1).y;
        const rt::Matrix x2ref = stats::getconsensuspcafull(s.DATA2).y;
        const double distance = stats::fullpdist(x1ref, x2ref)(0, 0);
        kit::set_text(tags::OutBox, range_text(messages::full_range, messages::distance_error, distance, drange));
    }
    warn_if_far(rt::at(drange, 2), messages::procrustes_distance_suspect);
}

void SBRDistanceDist(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    // An empty result means the baseline boxes or a specimen failed, and registrable_baseline has
    // already said which.
    const auto b = registrable_baseline(s.DATA1, s.DATA2);
    if (!b) return;
    rt::Matrix drange;
    {
        kit::BusyPointer busy;
        const double nboots = bootstrap_count();
        const rt::Matrix data1bc = registered(s.DATA1, *b, true);
        const rt::Matrix data2bc = registered(s.DATA2, *b, true);
        const rt::Matrix mean1m3 = rt::column_mean(data1bc);
        const rt::Matrix mean2m3 = rt::column_mean(data2bc);
        const double distance = stats::pdistbc(mean1m3, mean2m3)(0, 0);
        // Every replicate's pair of means is kept until the bootstrap returns, so memory grows
        // with nboots and nothing is drawn while it runs.
        std::vector<std::pair<rt::Matrix, rt::Matrix>> means;
        drange = stats::sbrdistbootshow(data1bc, data2bc, nboots, alpha,
                                        [&](const rt::Matrix& a, const rt::Matrix& b) { means.emplace_back(a, b); });
        // Drawn once every replicate has run: a stopped range leaves the picture.
        rt::cla();
        // Replicate means go first so that the two observed means, drawn after them as black plus
        // signs, sit on top.
        for (const auto& [bmean1, bmean2] : means) show_replicate_means(bmean1, bmean2);
        display::showshape(mean1m3, "k+");
        display::showshape(mean2m3, "k+");
        kit::set_text(tags::OutBox, range_text(messages::sbr_range, messages::distance_error, distance, drange));
    }
    warn_if_far(rt::at(drange, 2), messages::sbr_distance_suspect);
}

}  // namespace pallumet::actions
