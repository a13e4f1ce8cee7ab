#pragma once
// What Pallumet's comparisons of the two groups (the mean tests and the
// distance ranges) share: the number of bootstrap replicates, the
// significance read off an F value, the warning of an implausibly large
// distance and the drawing of the bootstrap replicates' mean forms.
#include <string>

#include "runtime/matrix.hpp"

namespace pallumet {

// The bootstrap count: 100 v^2 for the item v chosen in BootBox.
double bootstrap_count();

// p = 1 - fcdf(F, df1, df2) of an F row [F, df1, df2]; NaN for an F that is
// not a number, which the actions refuse to show (f_value_shown).
double f_test_p(const rt::Matrix& frow);

// The bootstrap significance level of F among the N ascending bootstrap F
// values: 1 - i/N for the first i from 1 to N - 2 whose value exceeds F
// (strictly), else 1/N; the largest value is never compared. NaN for an F
// that is not a number: no level can be read for it.
double bootstrap_level(const rt::Matrix& fscores, double F);

// An error dialog with the text when the distance is greater than 1; the
// action goes on either way.
void warn_if_far(double distance, const std::string& text);

// How Pallumet shows the two mean forms of every bootstrap replicate of the
// SBR distance range: group 1's as blue circles, group 2's as red circles.
void show_replicate_means(const rt::Matrix& bmean1, const rt::Matrix& bmean2);

}  // namespace pallumet
