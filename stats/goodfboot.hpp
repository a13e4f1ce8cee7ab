#pragma once
// Bootstrap distribution of Goodall's F when both samples come from one
// population: the rows of both samples are pooled, n1 + n2 row numbers are
// drawn with replacement (getboot), the first n1 drawn rows form group 1 and
// the rest group 2, in draw order.
#include "runtime/matrix.hpp"

namespace stats {

// The floor(nboots) F values of goodftst over the replicates, ascending (NaN
// last). Replicate by replicate, n1 + n2 draws each. nboots below 1 is the
// runtime's index error; samples of different widths its size error.
rt::Matrix goodfboot(const rt::Matrix& x1, const rt::Matrix& x2, double nboots);

// The same with goodftstNP. From one stream state and equal sample sizes it uses
// the same row numbers as goodfboot.
rt::Matrix goodfbootNP(const rt::Matrix& x1, const rt::Matrix& x2, double nboots);

namespace detail {
// A replicate count passed by a caller: floor of a finite number of at least 1.
// A count far beyond any memory is std::bad_alloc, as its allocation would be.
rt::Index replicate_count(double nboots);
}  // namespace detail

}  // namespace stats
