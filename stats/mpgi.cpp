#include "stats/mpgi.hpp"

#include "runtime/error.hpp"
#include "runtime/linalg.hpp"

namespace stats {

rt::Matrix mpgi(const rt::Matrix& x) {
    if (x.rows() != x.cols()) throw rt::Error("Matrix must be square.");
    if (!x.allFinite()) throw rt::Error("Input to EIG must not contain NaN or Inf.");
    const rt::Index m = x.rows();
    rt::Matrix y = rt::Matrix::Zero(m, m);
    if (m == 0) return y;
    const rt::EigSym e = rt::eig_sym(x);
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
