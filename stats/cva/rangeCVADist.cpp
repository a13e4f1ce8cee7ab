/*
 * Estimates, for each group, how far a point drawn from a zero-mean normal with that group's
 * covariance lies from the origin. rangeCVADist eigen-decomposes each group's covariance and draws
 * a fixed number of points per group in parallel. It then summarises each group's distances by
 * three order statistics, their standard deviation and their mean. distance_class compares an
 * observed distance with one group's row of that table.
 */
#include "stats/cva/rangeCVADist.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"
#include "stats/cva/ordinal_groups.hpp"
#include "stats/resampling.hpp"

namespace stats {

namespace {

using rt::Index;
using rt::Matrix;

Matrix group_covariance(const Matrix& members) {
    const Index m = members.cols();
    // A lone member gives a zero covariance, so every distance drawn for its group is 0.
    if (members.rows() == 1 || m == 0) return Matrix::Zero(m, m);
    return rt::cov(members);
}

}  // namespace

// A group's normal distribution: the eigenvectors of its covariance and
// the square roots of their eigenvalues.
struct GroupSpread {
    Matrix v;
    std::vector<double> root;
};

Matrix rangeCVADist(const Matrix& x, const Matrix& xgroup) {
    const OrdinalGroups groups = ordinal_groups(xgroup);
    // Rows of x beyond the length of xgroup are ignored.
    if (x.rows() < xgroup.size()) rt::errors::index_out_of_range();

    std::vector<GroupSpread> spreads(static_cast<std::size_t>(groups.size()));
    for (Index g = 0; g < groups.size(); ++g) {
        Matrix members(groups.counts[static_cast<std::size_t>(g)], x.cols());
        Index k = 0;
        for (Index r = 0; r < xgroup.size(); ++r)
            if (groups.of_row[static_cast<std::size_t>(r)] == g) members.row(k++) = x.row(r);

        rt::EigSym eig = rt::eig_sym(group_covariance(members));
        GroupSpread& spread = spreads[static_cast<std::size_t>(g)];
        spread.v = std::move(eig.vectors);
        // Rounding can leave an eigenvalue slightly negative; clamping it to 0 keeps the root
        // real.
        for (Index j = 0; j < spread.v.cols(); ++j) spread.root.push_back(std::sqrt(std::max(eig.values(j, 0), 0.0)));
    }

    // The points of every group, group by group, on every core; each point
    // takes one normal draw (two uniform ones) per eigenvector, as one
    // thread would draw them in that order.
    const Index nv = x.cols();  // eigenvectors of every group's m x m covariance
    const Index points = groups.size() * cva_distance_draws;
    std::vector<double> distances(static_cast<std::size_t>(points));
    stats::run_replicates("Monte-Carlo ranges", points, 2 * nv, 500,
                          [&](Index begin, Index end, rt::RandomStream& stream) {
                              std::vector<double> t(static_cast<std::size_t>(x.cols()));
                              for (Index p = begin; p < end; ++p) {
                                  // Points are laid out group by group, so point p belongs to
                                  // group p / cva_distance_draws.
                                  const GroupSpread& spread = spreads[static_cast<std::size_t>(p / cva_distance_draws)];
                                  const Matrix& v = spread.v;
                                  std::fill(t.begin(), t.end(), 0.0);
                                  for (Index j = 0; j < v.cols(); ++j) {
                                      // Summing root_j z_j v_j over the eigenvectors gives a draw
                                      // with the group's covariance, and its length is the
                                      // distance.
                                      const double a = spread.root[static_cast<std::size_t>(j)] * stream.randn();
                                      for (Index i = 0; i < v.rows(); ++i)
                                          t[static_cast<std::size_t>(i)] += a * v(i, j);
                                  }
                                  double ss = 0;
                                  for (double ti : t) ss += ti * ti;
                                  distances[static_cast<std::size_t>(p)] = std::sqrt(ss);
                              }
                          });

    rt::echo_named("unactive", [&] { return rt::scalar(0); });
    Matrix drange(groups.size(), 5);
    for (Index g = 0; g < groups.size(); ++g) {
        rt::echo_named("tspec0", [&] { return Matrix(Matrix::Zero(1, nv)); });
        const auto first = distances.begin() + g * cva_distance_draws;
        std::vector<double> group(first, first + cva_distance_draws);
        double sum = 0;
        for (double d : group) sum += d;
        const double mean = sum / cva_distance_draws;
        double dev = 0;
        for (double d : group) dev += (d - mean) * (d - mean);
        // NaN (from a covariance of non-finite scores) sorts last.
        std::sort(group.begin(), group.end(),
                  [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
        // Columns 0-2 are fixed ranks of the sorted draws, which distance_class uses as its 0.05,
        // 0.01 and 0.001 cutoffs. Column 3 is the standard deviation with divisor n - 1.
        drange(g, 0) = group[4749];
        drange(g, 1) = group[4949];
        drange(g, 2) = group[4994];
        drange(g, 3) = std::sqrt(dev / (cva_distance_draws - 1));
        drange(g, 4) = mean;
    }
    return drange;
}

std::string distance_class(double distance, const Matrix& drange, Index g) {
    if (drange.cols() < 3) rt::errors::index_out_of_range();
    // g is 1-based, hence the - 1.
    const Index row = rt::checked_index(static_cast<double>(g), drange.rows()) - 1;
    // The cutoffs are tested from the most extreme down, and the comparisons are strict. With row
    // [2 3 4], a distance of 3.5 or exactly 4 gives 0.01>p>0.001, and NaN falls through to p>0.05.
    if (distance > drange(row, 2)) return "p<0.001";
    if (distance > drange(row, 1)) return "0.01>p>0.001";
    if (distance > drange(row, 0)) return "0.05>p>0.01";
    return "p>0.05";
}

}  // namespace stats
