#pragma once
// Goodall's F test of the difference between the mean shapes of two samples:
// the squared full Procrustes distance between the two mean forms against the
// squared distances of the specimens from their own group's mean form.
#include "runtime/matrix.hpp"

namespace stats {

// F row [F, 2k - 4, (n1 + n2 - 2)(2k - 4)] with the consensus forms of
// getconsensuspca as mean forms. The degrees of freedom come from the width of
// x1 and the two sample sizes only.
rt::Matrix goodftst(const rt::Matrix& x1, const rt::Matrix& x2);

// The same with the plain column means as mean forms (for SBR-registered data).
rt::Matrix goodftstNP(const rt::Matrix& x1, const rt::Matrix& x2);

namespace detail {
// F of samples of n1 and n2 specimens from the squared distance dfm between
// their mean forms and the sums s1, s2 of their specimens' squared distances
// from them.
double goodall_f(double n1, double n2, double dfm, double s1, double s2);
}  // namespace detail

}  // namespace stats
