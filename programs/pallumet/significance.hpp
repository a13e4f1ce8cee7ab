#pragma once
// How Pallumet reads a test's significance off its F value.
#include "runtime/matrix.hpp"

namespace pallumet {

// p = 1 - fcdf(F, df1, df2) of an F row [F, df1, df2]; NaN for an F that is
// not a number, which the actions refuse to show (f_value_shown).
double f_test_p(const rt::Matrix& frow);

// The bootstrap significance level of F among the N ascending bootstrap F
// values: 1 - i/N for the first i from 1 to N - 2 whose value exceeds F
// (strictly), else 1/N; the largest value is never compared. NaN for an F
// that is not a number: no level can be read for it.
double bootstrap_level(const rt::Matrix& fscores, double F);

}  // namespace pallumet
