#pragma once
// Goodall's F test of the difference between two mean shapes, and its
// bootstrap distribution.
#include "runtime/matrix.hpp"

namespace stats {

// Goodall's F test of the difference between the mean shapes of two samples:
// the squared full Procrustes distance between the two mean forms against the
// squared distances of the specimens from their own group's mean form.
// Reference: Goodall 1991.

// F row [F, 2k - 4, (n1 + n2 - 2)(2k - 4)] with the consensus forms of
// getconsensuspca as mean forms. The degrees of freedom come from the width of
// x1 and the two sample sizes only.
rt::Matrix goodftst(const rt::Matrix& x1, const rt::Matrix& x2);

// goodftst with the two consensus forms already at hand (getconsensuspca(x1).y
// and getconsensuspca(x2).y), for a caller that needs them as well.
rt::Matrix goodftst_of_means(const rt::Matrix& x1, const rt::Matrix& x2, const rt::Matrix& x1ref,
                             const rt::Matrix& x2ref);

// The same with the plain column means as mean forms (for SBR-registered data).
rt::Matrix goodftstNP(const rt::Matrix& x1, const rt::Matrix& x2);

namespace detail {
// F of samples of n1 and n2 specimens from the squared distance dfm between
// their mean forms and the sums s1, s2 of their specimens' squared distances
// from them.
double goodall_f(double n1, double n2, double dfm, double s1, double s2);
}  // namespace detail

// Bootstrap distribution of Goodall's F when both samples come from one
// population: the rows of both samples are pooled, n1 + n2 row numbers are
// drawn with replacement (getboot), the first n1 drawn rows form group 1 and
// the rest group 2, in draw order.
// Reference: Efron & Tibshirani 1993 (a two-sample test by resampling the pooled samples).

// The floor(nboots) F values of goodftst over the replicates, ascending (NaN
// last). Replicate by replicate, n1 + n2 draws each. nboots below 1 is the
// runtime's index error; samples of different widths its size error.
rt::Matrix goodfboot(const rt::Matrix& x1, const rt::Matrix& x2, double nboots);

// The same with goodftstNP. From one stream state and equal sample sizes it uses
// the same row numbers as goodfboot.
rt::Matrix goodfbootNP(const rt::Matrix& x1, const rt::Matrix& x2, double nboots);

}  // namespace stats
