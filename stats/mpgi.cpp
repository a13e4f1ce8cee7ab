#include "stats/mpgi.hpp"

#include "runtime/linalg.hpp"

namespace stats {

rt::Matrix mpgi(const rt::Matrix& x) {
    // A matrix that is not square is the decomposition's error; one holding NaN
    // or Inf decomposes into NaN, which the sum then carries into every entry.
    const rt::EigSym e = rt::eig_sym(x);
    const rt::Index m = x.rows();
    rt::Matrix y = rt::Matrix::Zero(m, m);
    for (rt::Index i = 0; i < m; ++i) {
        const double lambda = e.values(i);
        if (lambda == 0) continue;
        for (rt::Index c = 0; c < m; ++c)
            for (rt::Index r = 0; r < m; ++r)
                y(r, c) = y(r, c) + (e.vectors(r, i) * e.vectors(c, i)) / lambda;
    }
    return y;
}

}  // namespace stats
