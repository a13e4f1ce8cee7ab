#include "stats/getboot.hpp"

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
    const rt::Index l = x.size();
    rt::Matrix y = rt::Matrix::Zero(1, l);
    rt::RandomStream& stream = rt::random_stream();
    for (rt::Index i = 0; i < l; ++i) {
        const rt::Index j = detail::draw_row_number(l, stream.rand());
        y(0, i) = x.data()[j - 1];
    }
    return y;
}

}  // namespace stats
