#pragma once
// Bootstrap ranges of the distance between the mean shapes of two samples. In
// each of N replicates every group is resampled with replacement within itself
// (group by group, one uniform draw per row: row ceil(m_g u)), the mean shape of
// each resample is formed and the distance between the two means taken with
// the first mean as the reference. The sorted distances p give the summary
// [p(floor(aN/2)), p(N - ceil(aN/2)), p(floor(0.22N)), p(ceil(0.78N)), std],
// std with divisor N - 1. An index outside 1..N (aN < 2 or N < 5) is the
// runtime's index error after the replicates have run.
// Reference: Efron & Tibshirani 1993 (bootstrap percentile ranges, bootstrap standard error).
#include <functional>

#include "runtime/matrix.hpp"

namespace stats {

// What a bootstrap that shows its replicates does with the two mean forms of
// each replicate, after the replicate's distance is stored. The statistics
// compute and return; the program that shows the means draws them (the
// two-group program: group 1 as blue circles, group 2 as red).
using ReplicateMeans = std::function<void(const rt::Matrix& bmean1, const rt::Matrix& bmean2)>;

// Means: consensus forms of getconsensuspcafull; distance: fullpdist.
rt::Matrix pdistbootfull(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha);

// Means: consensus forms of core::getconsensus; distance: pdisthds2.
rt::Matrix pdistbootshow2(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha);

// Two pairs at once (groups 1-2 and 3-4, four draws per replicate in group
// order), as pdistbootshow2. Elements 6-7: the range of the per-replicate
// differences (pair 1-2 minus pair 3-4); 8-9: the range of the pair 3-4
// distance; 10: its standard deviation. Echoes the largest and then the
// smallest difference on the console's debug channel.
rt::Matrix pdistbootshow3(const rt::Matrix& data1, const rt::Matrix& data2, const rt::Matrix& data3,
                          const rt::Matrix& data4, double nboots, double alpha);

// Means: plain column means of SBR-registered samples; distance: pdistbc.
// Both means of every replicate go to `show`, replicate by replicate.
rt::Matrix sbrdistbootshow(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha,
                           const ReplicateMeans& show = {});

namespace detail {
// The five-value summary of N distances (in any order) at level alpha.
rt::Matrix bootstrap_summary(const rt::Matrix& distances, double alpha);
}  // namespace detail

}  // namespace stats
