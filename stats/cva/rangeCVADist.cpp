#include "stats/cva/rangeCVADist.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"
#include "stats/cva/ordinal_groups.hpp"

namespace stats {

namespace {

using rt::Index;
using rt::Matrix;

Matrix group_covariance(const Matrix& members) {
    const Index m = members.cols();
    if (members.rows() == 1 || m == 0) return Matrix::Zero(m, m);
    return rt::cov(members);
}

}  // namespace

Matrix rangeCVADist(const Matrix& x, const Matrix& xgroup) {
    const OrdinalGroups groups = ordinal_groups(xgroup);
    if (x.rows() < xgroup.size()) rt::errors::index_out_of_range();
    rt::echo_named("unactive", [&] { return rt::scalar(0); });

    rt::RandomStream& stream = rt::random_stream();
    Matrix drange(groups.size(), 5);
    std::vector<double> distances(cva_distance_draws);
    for (Index g = 0; g < groups.size(); ++g) {
        Matrix members(groups.counts[static_cast<std::size_t>(g)], x.cols());
        Index k = 0;
        for (Index r = 0; r < xgroup.size(); ++r)
            if (groups.of_row[static_cast<std::size_t>(r)] == g) members.row(k++) = x.row(r);

        const rt::EigSym eig = rt::eig_sym(group_covariance(members));
        const Matrix& v = eig.vectors;
        const Index nv = v.cols();
        std::vector<double> root(static_cast<std::size_t>(nv));
        for (Index j = 0; j < nv; ++j) root[static_cast<std::size_t>(j)] = std::sqrt(std::max(eig.values(j, 0), 0.0));
        rt::echo_named("tspec0", [&] { return Matrix(Matrix::Zero(1, nv)); });

        std::vector<double> t(static_cast<std::size_t>(v.rows()));
        for (double& distance : distances) {
            std::fill(t.begin(), t.end(), 0.0);
            for (Index j = 0; j < nv; ++j) {
                const double a = root[static_cast<std::size_t>(j)] * stream.randn();
                for (Index i = 0; i < v.rows(); ++i) t[static_cast<std::size_t>(i)] += a * v(i, j);
            }
            double ss = 0;
            for (double ti : t) ss += ti * ti;
            distance = std::sqrt(ss);
        }

        double sum = 0;
        for (double d : distances) sum += d;
        const double mean = sum / cva_distance_draws;
        double dev = 0;
        for (double d : distances) dev += (d - mean) * (d - mean);
        // NaN (from a covariance of non-finite scores) sorts last.
        std::sort(distances.begin(), distances.end(),
                  [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
        drange(g, 0) = distances[4749];
        drange(g, 1) = distances[4949];
        drange(g, 2) = distances[4994];
        drange(g, 3) = std::sqrt(dev / (cva_distance_draws - 1));
        drange(g, 4) = mean;
    }
    return drange;
}

std::string distance_class(double distance, const Matrix& drange, Index g) {
    if (drange.cols() < 3) rt::errors::index_out_of_range();
    const Index row = rt::checked_index(static_cast<double>(g), drange.rows()) - 1;
    if (distance > drange(row, 2)) return "p<0.001";
    if (distance > drange(row, 1)) return "0.01>p>0.001";
    if (distance > drange(row, 0)) return "0.05>p>0.01";
    return "p>0.05";
}

}  // namespace stats
