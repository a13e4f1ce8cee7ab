#pragma once
// Distribution functions of the runtime's toolbox. Each scalar function gives
// NaN for invalid parameters and never throws.
// Reference: Abramowitz & Stegun 1964, ch. 26 (the distributions, by the incomplete beta and gamma functions).
#include <functional>
#include <vector>

#include "runtime/matrix.hpp"

namespace rt {

// F distribution function; NaN for invalid degrees of freedom, 1 for x = Inf,
// 0 for x <= 0.
double fcdf(double x, double d1, double d2);
// Chi-square distribution function; NaN for invalid degrees of freedom.
double chi2cdf(double x, double v);
// Gamma distribution function with shape a and scale b.
double gamcdf(double x, double a, double b = 1);
// Beta distribution function, density and inverse with parameters a and b.
double betacdf(double x, double a, double b);
double betapdf(double x, double a, double b);
double betainv(double p, double a, double b);
// Inverse of Student's t distribution function with v degrees of freedom.
double tinv(double p, double v);
// Inverse of the normal distribution function.
double norminv(double p, double mu = 0, double sigma = 1);

// The size check of the distribution functions: every argument that is not a
// single number must have one size. Returns false when they do not.
bool common_size(const std::vector<Matrix>& args, Index& rows, Index& cols);
// Every argument of a single number repeated to the common size (distchck).
// Throws "Requires non-scalar arguments to match in size." when there is none.
std::vector<Matrix> expand_to_common_size(const std::vector<Matrix>& args);

// f applied element by element to arguments of a common size, single numbers
// standing for every element; an empty argument gives an empty result.
Matrix elementwise(const std::vector<Matrix>& args, const std::function<double(const std::vector<double>&)>& f);

}  // namespace rt
