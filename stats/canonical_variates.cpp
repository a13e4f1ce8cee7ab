#include "stats/canonical_variates.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include <Eigen/Cholesky>

#include "core/geometry.hpp"
#include "core/spline.hpp"
#include "core/warp_scores.hpp"
#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/grouping.hpp"
#include "runtime/linalg.hpp"
#include "runtime/pairwise_distances.hpp"

namespace stats {

namespace {

using rt::Index;
using rt::Matrix;

bool row_has_nan(const Matrix& x, Index r) {
    for (Index c = 0; c < x.cols(); ++c)
        if (std::isnan(x(r, c))) return true;
    return false;
}

// A rank-deficient W can factor with pivots of rounding size instead of
// failing; its canonical vectors would then be noise.
bool pivots_clear_of_rounding(const Eigen::LLT<Matrix>& chol, const Matrix& w) {
    const Index m = w.rows();
    if (m == 0) return true;
    const double floor =
        static_cast<double>(m) * std::numeric_limits<double>::epsilon() * w.diagonal().cwiseAbs().maxCoeff();
    const Matrix& l = chol.matrixLLT();
    for (Index i = 0; i < m; ++i)
        if (l(i, i) * l(i, i) <= floor) return false;
    return true;
}

// The rows with a group and no NaN, in order.
struct CompleteRows {
    Matrix x;
    Matrix group;  // a column
};

CompleteRows complete_rows(const Matrix& x_in, const Matrix& group_in) {
    if ((group_in.size() > 0 && !rt::is_vector(group_in)) || group_in.size() != x_in.rows())
        throw rt::Error("Dimensions of X and GROUP must match.");
    std::vector<Index> kept;
    for (Index r = 0; r < x_in.rows(); ++r)
        if (!std::isnan(group_in(r)) && !row_has_nan(x_in, r)) kept.push_back(r);
    const Index n = static_cast<Index>(kept.size());
    CompleteRows out{Matrix(n, x_in.cols()), Matrix(n, 1)};
    for (Index i = 0; i < n; ++i) {
        out.x.row(i) = x_in.row(kept[i]);
        out.group(i, 0) = group_in(kept[i]);
    }
    return out;
}

// The total, within-group and between-group SSCP matrices and their degrees
// of freedom; xc is x centred, gi holds the group of each row (from 0), g
// groups in all.
void sums_of_squares(const Matrix& x, const Matrix& xc, const std::vector<Index>& gi, Index g, ManovaStats& st) {
    const Index n = x.rows();
    const Index m = x.cols();
    Matrix group_means = Matrix::Zero(g, m);
    Matrix count = Matrix::Zero(g, 1);
    for (Index i = 0; i < n; ++i) {
        group_means.row(gi[i]) += x.row(i);
        count(gi[i], 0) += 1;
    }
    for (Index k = 0; k < g; ++k) group_means.row(k) /= count(k, 0);
    Matrix within(n, m);
    for (Index i = 0; i < n; ++i) within.row(i) = x.row(i) - group_means.row(gi[i]);

    st.T = xc.transpose() * xc;
    st.W = within.transpose() * within;
    st.B = st.T - st.W;
    st.dfW = static_cast<double>(n - g);
    st.dfB = static_cast<double>(g - 1);
    st.dfT = static_cast<double>(n - 1);
}

// The eigenvalues (ascending) and vectors of B v = e W v, solved through the
// Cholesky factor W = R'R as the symmetric problem inv(R') B inv(R).
rt::EigSym generalised_eigenpairs(const ManovaStats& st, Index n, Index g) {
    const Index m = st.W.rows();
    const Eigen::LLT<Matrix> chol(st.W);
    if (n - g < m || chol.info() != Eigen::Success || !st.W.allFinite() || !pivots_clear_of_rounding(chol, st.W))
        throw rt::Error("The within-group sum of squares and cross products matrix is singular.");
    const auto L = chol.matrixL();  // W = L L', R = L'

    // E = inv(R') B inv(R), made exactly symmetric.
    Matrix e = L.solve(st.B);
    e = L.solve(Matrix(e.transpose()));
    e = (e + e.transpose()) / 2;
    rt::EigSym eig = rt::eig_sym(e);
    Matrix vectors = L.transpose().solve(eig.vectors);  // ascending, as the eigenvalues
    eig.vectors = std::move(vectors);
    if (m > 0 && eig.values(0, 0) <= -1) throw rt::Error("Error computing Bartlett's statistic.");
    return eig;
}

// Wilks' lambda, Bartlett's chi-square and its p-value for each test; test s
// leaves out the s largest eigenvalues, the last s of the ascending list.
// d: the first test that is not significant at alpha.
void dimension_tests(const Matrix& values, Index n, Index g, double alpha, Manova& out) {
    const Index m = values.rows();
    ManovaStats& st = out.stats;
    const Index tests = std::max<Index>(std::min(g - 1, m), 0);
    st.lambda.resize(tests, 1);
    st.chisq.resize(tests, 1);
    st.chisqdf.resize(tests, 1);
    out.p.resize(tests, 1);
    const double factor = static_cast<double>(n) - 1 - static_cast<double>(g + m) / 2;
    for (Index s = 0; s < tests; ++s) {
        double lambda = 1;
        for (Index i = 0; i < m - s; ++i) lambda *= 1 / (1 + values(i, 0));
        st.lambda(s, 0) = lambda;
        st.chisq(s, 0) = -factor * std::log(lambda);
        st.chisqdf(s, 0) = static_cast<double>((m - s) * (g - 1 - s));
        out.p(s, 0) = 1 - rt::chi2cdf(st.chisq(s, 0), st.chisqdf(s, 0));
    }
    if (tests == 0) {
        out.d = Matrix(0, 0);
        return;
    }
    Index d = tests;
    for (Index s = 0; s < tests; ++s)
        if (out.p(s, 0) > alpha) {
            d = s;
            break;
        }
    out.d = rt::scalar(static_cast<double>(d));
}

// The eigenvalues largest first, and their vectors scaled to v'Wv/(n - g) = 1
// with entries summing to 0 or more.
void canonical_vectors(const rt::EigSym& eig, ManovaStats& st) {
    const Index m = eig.values.rows();
    st.eigenval.resize(m, 1);
    st.eigenvec.resize(m, m);
    for (Index j = 0; j < m; ++j) {
        st.eigenval(j, 0) = eig.values(m - 1 - j, 0);
        Eigen::VectorXd v = eig.vectors.col(m - 1 - j);
        const double scale = v.dot(st.W * v) / st.dfW;
        if (scale > 0) v /= std::sqrt(scale);
        if (v.sum() < 0) v = -v;
        st.eigenvec.col(j) = v;
    }
}

// The canonical scores of the centred rows xc, and the squared Mahalanobis
// distances of each row from its group mean and between the group means:
// with v'Sv = 1 for the pooled covariance S = W/(n - g) they are squared
// Euclidean distances of the scores.
void canonical_scores(const Matrix& xc, const rt::GroupIndex& groups, const std::vector<Index>& gi, ManovaStats& st) {
    const Index n = xc.rows();
    st.canon = xc * st.eigenvec;
    const rt::GroupStatistics canon_means = rt::grpstats(st.canon, rt::Value(Matrix(groups.index)));
    st.mdist.resize(n, 1);
    for (Index i = 0; i < n; ++i) st.mdist(i, 0) = (st.canon.row(i) - canon_means.means.row(gi[i])).squaredNorm();
    st.gmdist = rt::squareform(rt::pdist(canon_means.means)).array().square().matrix();
}

}  // namespace

rt::Record ManovaStats::record() const {
    rt::Record r;
    r.set("W", W);
    r.set("B", B);
    r.set("T", T);
    r.set("dfW", dfW);
    r.set("dfB", dfB);
    r.set("dfT", dfT);
    r.set("lambda", lambda);
    r.set("chisq", chisq);
    r.set("chisqdf", chisqdf);
    r.set("eigenval", eigenval);
    r.set("eigenvec", eigenvec);
    r.set("canon", canon);
    r.set("mdist", mdist);
    r.set("gmdist", gmdist);
    r.set("gnames", rt::list_of(gnames));
    return r;
}

Manova manova1(const Matrix& x_in, const Matrix& group_in, double alpha) {
    const CompleteRows rows = complete_rows(x_in, group_in);
    const Index n = rows.x.rows();
    const rt::GroupIndex groups = rt::grp2idx(rows.group);
    const Index g = static_cast<Index>(groups.names.size());
    std::vector<Index> gi(n);
    for (Index i = 0; i < n; ++i) gi[i] = static_cast<Index>(groups.index(i, 0)) - 1;

    Manova out;
    ManovaStats& st = out.stats;
    st.gnames = groups.names;
    const Matrix xc = rows.x.rowwise() - rt::column_mean(rows.x).row(0);
    sums_of_squares(rows.x, xc, gi, g, st);
    const rt::EigSym eig = generalised_eigenpairs(st, n, g);
    dimension_tests(eig.values, n, g, alpha, out);
    canonical_vectors(eig, st);
    canonical_scores(xc, groups, gi, st);
    return out;
}

// ---- warp scores with the uniform components on the reference as it lies ------

Matrix scpcoeffpca(const Matrix& Lex, const Matrix& x, const Matrix& xref) {
    if (x.rows() != 1 || xref.rows() != 1 || x.cols() != xref.cols()) rt::errors::size_mismatch();
    const Index n = x.cols();
    const Index k = (n - 1) / 2;
    if (k < 3) rt::errors::index_out_of_range();
    if (Lex.rows() != k || Lex.cols() < k) rt::errors::inner_size_mismatch();

    // Partial warps, summed landmark by landmark as the core's warp scores are.
    const Matrix v = core::vertxy(x.leftCols(n - 1));
    Matrix yf(k - 2, 2);
    for (Index j = 0; j < k - 3; ++j) {
        double sx = 0, sy = 0;
        for (Index i = 0; i < k; ++i) {
            sx = sx + Lex(i, j) * v(0, i);
            sy = sy + Lex(i, j) * v(1, i);
        }
        yf(j, 0) = sx;
        yf(j, 1) = sy;
    }

    const Matrix ag = core::uniparmproc(xref);
    const double ag_root = std::sqrt(ag(0, 0) / ag(0, 1));
    const double ga_root = std::sqrt(ag(0, 1) / ag(0, 0));
    double u1 = 0, u2 = 0;
    for (Index i = 0; i < k; ++i) {
        const double xr = xref(0, 2 * i), yr = xref(0, 2 * i + 1);
        const double xs = x(0, 2 * i), ys = x(0, 2 * i + 1);
        u1 = u1 + yr * ag_root * xs;
        u1 = u1 + xr * ga_root * ys;
        u2 = u2 + (-xr) * ga_root * xs;
        u2 = u2 + yr * ag_root * ys;
    }
    yf(k - 3, 0) = u1;
    yf(k - 3, 1) = u2;
    return yf;
}

Matrix getpwpca(const Matrix& xref, const Matrix& x) {
    if (xref.rows() != 1 || x.cols() != xref.cols()) rt::errors::size_mismatch();
    const Index n = x.cols();
    const Index k = (n - 1) / 2;
    if (k < 3) rt::errors::index_out_of_range();
    const Matrix Le = core::gettpse(core::gettspl(core::vertxy(xref)));
    Matrix y(x.rows(), n - 4);
    for (Index r = 0; r < x.rows(); ++r) {
        const Matrix t = scpcoeffpca(Le, x.row(r), xref);
        for (Index j = 0; j < k - 2; ++j) {
            y(r, 2 * j) = t(j, 0);
            y(r, 2 * j + 1) = t(j, 1);
        }
        y(r, n - 5) = x(r, n - 1);
    }
    return y;
}

// ---- regression on one regressor -----------------------------------------------

Matrix regress_on_score(const Matrix& y, const Matrix& t) {
    if (t.size() != y.rows()) rt::errors::size_mismatch();
    const Index n = y.rows();
    Matrix out(y.cols(), 3);
    Matrix pair(n, 2);
    for (Index i = 0; i < n; ++i) pair(i, 0) = t(i);
    for (Index j = 0; j < y.cols(); ++j) {
        pair.col(1) = y.col(j);
        const Matrix p = rt::polyfit1(pair.col(0), pair.col(1));
        // One row is no sample: the runtime would take it as one variable.
        const double r = n > 1 ? rt::corrcoef(pair)(0, 1) : std::nan("");
        out(j, 0) = p(0, 0);
        out(j, 1) = p(0, 1);
        out(j, 2) = 0.5 * std::sqrt(static_cast<double>(n) - 3) * std::log((1 + r) / (1 - r));
    }
    return out;
}

Matrix growvec3(const Matrix& x) {
    if (x.cols() < 1) rt::errors::index_out_of_range();
    Matrix t = x.col(x.cols() - 1);
    for (Index i = 0; i < t.size(); ++i) t(i) = std::log(t(i));
    return regress_on_score(x.leftCols(x.cols() - 1), t);
}

}  // namespace stats
