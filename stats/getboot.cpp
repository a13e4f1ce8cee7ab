#include "stats/getboot.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/error.hpp"
#include "runtime/random.hpp"

namespace stats {

namespace detail {
rt::Index draw_row_number(rt::Index l, double u) {
    return rt::checked_index(std::ceil(static_cast<double>(l) * u), l);
}
}  // namespace detail

rt::Matrix getboot(const rt::Matrix& x) {
    // length: the longer side (the number of elements of a vector); elements
    // are taken in column order.
    const rt::Index l = x.size() == 0 ? 0 : std::max(x.rows(), x.cols());
    rt::Matrix y = rt::Matrix::Zero(1, l);
    rt::RandomStream& stream = rt::random_stream();
    for (rt::Index i = 0; i < l; ++i) {
        const rt::Index j = detail::draw_row_number(l, stream.rand());
        y(0, i) = x.data()[j - 1];
    }
    return y;
}

}  // namespace stats
