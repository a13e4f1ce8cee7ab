/*
 * Numbers groups by the first appearance of their codes, then assigns specimens to the nearest
 * group mean and gives the Monte-Carlo distance ranges that significance classes are read against.
 * ordinal_groups feeds both assign_known and rangeCVADist. assign_known fills the means that
 * add_unknowns measures against, so it must run first. The grpmean1 variants differ only in what
 * they echo afterwards and in whether they hand the result to an offer. distance_file_text and
 * distance_class read the results back: the first from a NearestMeans, the second from the table
 * rangeCVADist returns.
 */
#include "stats/assignment.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"
#include "runtime/text.hpp"
#include "stats/resampling.hpp"

namespace stats {

// ---- groups numbered by first appearance ---------------------------------------

OrdinalGroups ordinal_groups(const rt::Matrix& group_list) {
    OrdinalGroups g;
    std::vector<double> codes;
    g.of_row.reserve(static_cast<std::size_t>(group_list.size()));
    for (rt::Index i = 0; i < group_list.size(); ++i) {
        const double code = group_list(i);
        std::size_t k = 0;
        while (k < codes.size() && !(codes[k] == code)) ++k;
        if (k == codes.size()) {
            codes.push_back(code);
            g.counts.push_back(0);
        }
        ++g.counts[k];
        g.of_row.push_back(static_cast<rt::Index>(k));
    }
    g.codes = rt::Matrix(1, static_cast<rt::Index>(codes.size()));
    for (std::size_t k = 0; k < codes.size(); ++k) g.codes(0, static_cast<rt::Index>(k)) = codes[k];
    return g;
}

// ---- nearest-mean assignment ----------------------------------------------------

namespace {

using rt::Index;
using rt::Matrix;

void echo_answer(const std::string& a) {
    rt::console().echo([&] { return "a =\n\n" + a + "\n\n"; });
}

// Distances of every row of x to every row of means, summed column by column.
Matrix distances_to(const Matrix& x, const Matrix& means) {
    Matrix d(x.rows(), means.rows());
    for (Index i = 0; i < x.rows(); ++i) {
        for (Index j = 0; j < means.rows(); ++j) {
            double s = 0;
            for (Index c = 0; c < x.cols(); ++c) {
                const double e = x(i, c) - means(j, c);
                s += e * e;
            }
            d(i, j) = std::sqrt(s);
        }
    }
    return d;
}

// The nearest mean of row i: group 1 first, a later group only when strictly nearer.
Index nearest(const Matrix& d, Index i) {
    // For example, the distances [2, 2, 1] keep 0 at j = 1 because 2 is not below 2, then take 2
    // at j = 2.
    Index best = 0;
    for (Index j = 1; j < d.cols(); ++j)
        if (d(i, j) < d(i, best)) best = j;
    return best;
}

void check_divisors(const Matrix& list, Index groups) {
    // Only the first `groups` values are ever read, so a longer list is accepted.
    if (list.size() < groups) rt::errors::index_out_of_range();
}

// One line of the file: the number, then the three blocks of distances.
std::string distance_line(Index number, const Matrix& d, Index i, const Matrix& dstdlist, const Matrix& dmlist) {
    const Index g = d.cols();
    // Column j is divided by element j of each divisor list in element order, whatever the shape
    // of those lists.
    Matrix raw = d.row(i), by_std(1, g), by_mean(1, g);
    for (Index j = 0; j < g; ++j) {
        by_std(0, j) = raw(0, j) / dstdlist(j);
        by_mean(0, j) = raw(0, j) / dmlist(j);
    }
    std::string line = rt::format("%i ", static_cast<double>(number));
    line += rt::sprintf(" %f ", {rt::Value(raw)});
    line += " - ";
    line += rt::sprintf(" %f ", {rt::Value(by_std)});
    line += " - ";
    line += rt::sprintf(" %f ", {rt::Value(by_mean)});
    line += "\n";
    return line;
}

NearestMeans assign_known(const Matrix& x, const Matrix& xgroup, Matrix& means) {
    // The groups are formed before the size check, so a mismatched list still runs through
    // ordinal_groups before it throws.
    const OrdinalGroups groups = ordinal_groups(xgroup);
    if (xgroup.size() != x.rows()) rt::errors::index_out_of_range();
    const Index n = x.rows();
    const Index g = groups.size();

    // Each group was opened by at least one row, so every count is at least 1 and the division
    // below never divides by zero.
    means = Matrix::Zero(g, x.cols());
    for (Index i = 0; i < n; ++i) means.row(groups.of_row[static_cast<std::size_t>(i)]) += x.row(i);
    for (Index k = 0; k < g; ++k) means.row(k) /= static_cast<double>(groups.counts[static_cast<std::size_t>(k)]);

    NearestMeans r;
    r.symgroup = groups.codes;
    r.distances = distances_to(x, means);
    r.y.resize(n, 4);
    r.zmatrix = Matrix::Zero(g, g);
    for (Index i = 0; i < n; ++i) {
        const Index own = groups.of_row[static_cast<std::size_t>(i)];
        const Index assigned = nearest(r.distances, i);
        // Each row holds the 1-based own group, the raw code, the 1-based assigned group and the
        // distance to the assigned mean.
        r.y.row(i) << static_cast<double>(own + 1), xgroup(i), static_cast<double>(assigned + 1),
            r.distances(i, assigned);
        // A member of group 1 whose nearest mean is group 2's adds 1 at (0, 1), so correct
        // assignments build up on the diagonal.
        r.zmatrix(own, assigned) += 1;
    }
    r.zmatrix2 = r.zmatrix;
    // Each row sum equals that group's count, so a row [3, 1] becomes [0.75, 0.25].
    for (Index k = 0; k < g; ++k) r.zmatrix2.row(k) /= r.zmatrix.row(k).sum();
    return r;
}

void add_unknowns(NearestMeans& r, const Matrix& means, const Matrix& xun, const Matrix& xungroup) {
    const Index g = r.symgroup.cols();
    // The column count is compared only when there are unknown rows, so an empty xun of any width
    // passes.
    if (xun.rows() > 0 && xun.cols() != means.cols()) rt::errors::size_mismatch();
    // Codes beyond xun's rows are ignored, and unknowns cannot be assigned when there are no
    // groups.
    if (xungroup.size() < xun.rows() || (xun.rows() > 0 && g == 0)) rt::errors::index_out_of_range();
    // This is set even with zero unknown rows, in which case the distance file still gets the
    // unknowns' header with no lines under it.
    r.has_unknowns = true;
    r.unknown_distances = distances_to(xun, means);
    r.yunknown.resize(xun.rows(), 3);
    r.zmunknown = Matrix::Zero(1, g);
    for (Index i = 0; i < xun.rows(); ++i) {
        const Index assigned = nearest(r.unknown_distances, i);
        // The code is stored as given rather than as an ordinal, because unknown codes need not be
        // among the known groups.
        r.yunknown.row(i) << xungroup(i), static_cast<double>(assigned + 1), r.unknown_distances(i, assigned);
        r.zmunknown(0, assigned) += 1;
    }
}

}  // namespace

NearestMeans grpmean1(const Matrix& x, const Matrix& xgroup) {
    Matrix means;
    NearestMeans r = assign_known(x, xgroup, means);
    // Echoes `unactive` as 0 before the answer; nearest_means_with_unknowns echoes 1 instead.
    rt::echo_named("unactive", [&] { return rt::scalar(0); });
    echo_answer("No");
    return r;
}

NearestMeans nearest_means_with_unknowns(const Matrix& x, const Matrix& xgroup, const Matrix& xun,
                                         const Matrix& xungroup) {
    Matrix means;
    NearestMeans r = assign_known(x, xgroup, means);
    add_unknowns(r, means, xun, xungroup);
    // No answer is echoed here, because callers echo "No" or offer the file afterwards.
    rt::echo_named("unactive", [&] { return rt::scalar(1); });
    return r;
}

NearestMeans grpmean1(const Matrix& x, const Matrix& xgroup, const Matrix& xun, const Matrix& xungroup) {
    NearestMeans r = nearest_means_with_unknowns(x, xgroup, xun, xungroup);
    echo_answer("No");
    return r;
}

NearestMeans grpmean1(const Matrix& x, const Matrix& xgroup, const Matrix& xun, const Matrix& xungroup, bool savereq,
                      const Matrix& dstdlist, const Matrix& dmlist, const DistanceFileOffer& offer) {
    NearestMeans r = nearest_means_with_unknowns(x, xgroup, xun, xungroup);
    // The offer runs only when it is both requested and present. When it runs, no "No" is echoed,
    // and the divisors are checked first so the offer only ever sees valid lists.
    if (savereq && offer) {
        check_distance_divisors(r, dstdlist, dmlist);
        offer(r, dstdlist, dmlist);
    } else {
        echo_answer("No");
    }
    return r;
}

void check_distance_divisors(const NearestMeans& r, const Matrix& dstdlist, const Matrix& dmlist) {
    check_divisors(dstdlist, r.symgroup.cols());
    check_divisors(dmlist, r.symgroup.cols());
}

std::string distance_file_text(const NearestMeans& r, const Matrix& dstdlist, const Matrix& dmlist) {
    // The check is repeated here because this text can also be requested without going through
    // grpmean1.
    check_distance_divisors(r, dstdlist, dmlist);
    std::string text =
        "Original Specimens, followed by distances to group means, distances normalized by STDEV, and Distances "
        "Normalized by the Mean \nSpecimen \n";
    for (Index i = 0; i < r.distances.rows(); ++i) text += distance_line(i + 1, r.distances, i, dstdlist, dmlist);
    if (r.has_unknowns) {
        text += "Unknown Specimens, followed by distances to group means \nSpecimen \n";
        for (Index i = 0; i < r.unknown_distances.rows(); ++i)
            text += distance_line(i + 1, r.unknown_distances, i, dstdlist, dmlist);
    }
    return text;
}

// ---- Monte-Carlo ranges of the distance to a group's centre ----------------------

namespace {

Matrix group_covariance(const Matrix& members) {
    const Index m = members.cols();
    // A single-member group has the zero covariance, so every simulated distance for it is 0. A
    // group never has zero members, since each group is opened by a row.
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
    // Rows of x beyond the length of xgroup are never read.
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
        // Eigenvalues that come out slightly negative by rounding are clamped to 0 before the root
        // is taken.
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
                                  // Point p belongs to zero-based group p / 5000, so p = 7200
                                  // falls in the second group.
                                  const GroupSpread& spread = spreads[static_cast<std::size_t>(p / cva_distance_draws)];
                                  const Matrix& v = spread.v;
                                  std::fill(t.begin(), t.end(), 0.0);
                                  for (Index j = 0; j < v.cols(); ++j) {
                                      // The point t is the sum over j of root_j times z_j times
                                      // v_j. It is centred at zero, so its norm is directly its
                                      // distance from the group centre.
                                      const double a = spread.root[static_cast<std::size_t>(j)] * stream.randn();
                                      for (Index i = 0; i < v.rows(); ++i)
                                          t[static_cast<std::size_t>(i)] += a * v(i, j);
                                  }
                                  double ss = 0;
                                  for (double ti : t) ss += ti * ti;
                                  // Each call writes only its own points begin..end-1, so no slot
                                  // is written twice.
                                  distances[static_cast<std::size_t>(p)] = std::sqrt(ss);
                              }
                          });

    rt::echo_named("unactive", [&] { return rt::scalar(0); });
    Matrix drange(groups.size(), 5);
    for (Index g = 0; g < groups.size(); ++g) {
        // A 1 x nv row of zeros is echoed as `tspec0` once for each group.
        rt::echo_named("tspec0", [&] { return Matrix(Matrix::Zero(1, nv)); });
        const auto first = distances.begin() + g * cva_distance_draws;
        std::vector<double> group(first, first + cva_distance_draws);
        double sum = 0;
        for (double d : group) sum += d;
        const double mean = sum / cva_distance_draws;
        double dev = 0;
        // This is the sum of squared deviations; it is divided by 4999 further down.
        for (double d : group) dev += (d - mean) * (d - mean);
        // NaN (from a covariance of non-finite scores) sorts last.
        std::sort(group.begin(), group.end(),
                  [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
        // The zero-based positions 4749, 4949 and 4994 are the 4750th, 4950th and 4995th of 5000
        // sorted values. They are fixed numbers and match only when cva_distance_draws is 5000.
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
    // g is 1-based, and checked_index rejects any group outside the rows of the table.
    const Index row = rt::checked_index(static_cast<double>(g), drange.rows()) - 1;
    // Each comparison is strict. With a row [2.4, 3.0, 3.7], a distance of 3.0 is not beyond 3.0
    // but is beyond 2.4, so it gives "0.05>p>0.01".
    if (distance > drange(row, 2)) return "p<0.001";
    if (distance > drange(row, 1)) return "0.01>p>0.001";
    if (distance > drange(row, 0)) return "0.05>p>0.01";
    return "p>0.05";
}

}  // namespace stats
