#pragma once

namespace rt {

// F distribution function; NaN for invalid degrees of freedom, 1 for x = Inf,
// 0 for x <= 0.
double fcdf(double x, double d1, double d2);
// Chi-square distribution function; NaN for invalid degrees of freedom.
double chi2cdf(double x, double v);
// Gamma distribution function with shape a and scale b; NaN for a shape or
// scale that is not a positive finite number, 0 for x <= 0, 1 for x = Inf.
double gamcdf(double x, double a, double b = 1);

}  // namespace rt
