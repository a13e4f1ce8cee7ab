#include "stats/mpgi.hpp"

#include "runtime/linalg.hpp"
#include "stats/outer_products.hpp"

namespace stats {

rt::Matrix mpgi(const rt::Matrix& x) {
    // A matrix that is not square is the decomposition's error; one holding NaN
    // or Inf decomposes into NaN, which the sum then carries into every entry.
    const rt::EigSym e = rt::eig_sym(x);
    const rt::Index m = x.rows();
    std::vector<rt::Index> kept;
    std::vector<double> lambda(static_cast<std::size_t>(m));
    for (rt::Index i = 0; i < m; ++i) {
        lambda[static_cast<std::size_t>(i)] = e.values(i);
        if (e.values(i) != 0) kept.push_back(i);
    }
    return sum_of_outer_products(e.vectors, kept, lambda);
}

}  // namespace stats
