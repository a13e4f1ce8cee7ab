#pragma once

namespace rt {

// F distribution function; NaN for invalid degrees of freedom, 1 for x = Inf,
// 0 for x <= 0.
double fcdf(double x, double d1, double d2);
// Chi-square distribution function; NaN for invalid degrees of freedom.
double chi2cdf(double x, double v);

}  // namespace rt
