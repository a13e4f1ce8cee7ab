// Canonical variates. One-way MANOVA: the hand case, the significance
// tests, the refusals, and agreement with a generic generalised eigen solve on
// a multi-group sample of warp scores. The unknowns' warp scores, and the
// regression on a canonical axis.
#include <gtest/gtest.h>

#include <cmath>

#include <Eigen/Eigenvalues>

#include "core/geometry.hpp"
#include "core/landmark_files.hpp"
#include "core/procrustes.hpp"
#include "core/spline.hpp"
#include "core/tests/test_support.hpp"
#include "core/warp_scores.hpp"
#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/tests/source_paths.hpp"
#include "stats/canonical_variates.hpp"
#include "stats/register_routines.hpp"

namespace {

using core_test::column;
using core_test::near;
using core_test::row;
using core_test::rows;
using rt::Index;
using rt::Matrix;

const Matrix hand_x = rows({{0, 0}, {1, 0}, {0, 1}, {4, 4}, {5, 4}, {4, 5}});
const Matrix hand_groups = row({1, 1, 1, 2, 2, 2});

std::string error_text(const Matrix& x, const Matrix& g) {
    try {
        stats::manova1(x, g);
    } catch (const rt::Error& e) {
        return e.text();
    }
    return "no error";
}

TEST(Manova1, HandCase) {
    const stats::Manova m = stats::manova1(hand_x, hand_groups);
    const stats::ManovaStats& s = m.stats;
    EXPECT_NEAR(s.eigenval(0, 0), 72, 1e-12);
    EXPECT_NEAR(s.eigenval(1, 0), 0, 1e-12);
    ASSERT_EQ(s.lambda.size(), 1);
    EXPECT_NEAR(s.lambda(0, 0), 1.0 / 73, 1e-15);
    EXPECT_NEAR(s.chisq(0, 0), 3 * std::log(73.0), 1e-12);
    EXPECT_EQ(s.chisqdf(0, 0), 2);
    ASSERT_EQ(m.p.size(), 1);
    EXPECT_NEAR(m.p(0, 0), std::pow(73.0, -1.5), 1e-12);
    EXPECT_EQ(m.d, rt::scalar(1));
    EXPECT_TRUE(
        near(s.canon.col(0).transpose(), row({-8.082904, -6.350853, -6.350853, 5.773503, 7.505553, 7.505553}), 5e-7));
    // The first canonical vector: sqrt(3) (1, 1).
    EXPECT_TRUE(near(s.eigenvec.col(0), row({std::sqrt(3.0), std::sqrt(3.0)}).transpose(), 1e-12));
    EXPECT_TRUE(near(s.W, rows({{4.0 / 3, -2.0 / 3}, {-2.0 / 3, 4.0 / 3}}), 1e-12));
    EXPECT_TRUE(near(s.B, rows({{24, 24}, {24, 24}}), 1e-12));
    EXPECT_EQ(s.dfW, 4);
    EXPECT_EQ(s.dfB, 1);
    EXPECT_EQ(s.dfT, 5);
    EXPECT_EQ(s.gnames, (std::vector<std::string>{"1", "2"}));
    // Squared Mahalanobis distances with the pooled covariance W / 4, whose
    // inverse is [4 2; 2 4]: between the means (4, 4) apart, and of the first
    // row from its group mean (1/3, 1/3).
    EXPECT_NEAR(s.gmdist(0, 1), 192, 1e-9);
    EXPECT_EQ(s.gmdist(0, 0), 0);
    EXPECT_NEAR(s.mdist(0, 0), 4.0 / 3, 1e-12);
}

TEST(Manova1, RowsWithNaNAreLeftOut) {
    Matrix x(8, 2), g(8, 1);
    x << hand_x, rows({{NAN, 3}, {2, 2}});
    g << hand_groups.transpose(), 1, NAN;
    const stats::Manova m = stats::manova1(x, g);
    EXPECT_NEAR(m.stats.eigenval(0, 0), 72, 1e-12);
    EXPECT_EQ(m.stats.canon.rows(), 6);
    EXPECT_EQ(m.stats.dfT, 5);
}

TEST(Manova1, Refusals) {
    EXPECT_EQ(error_text(hand_x, row({1, 1, 1, 2, 2})), "Dimensions of X and GROUP must match.");
    EXPECT_EQ(error_text(hand_x, rows({{1, 1, 1}, {2, 2, 2}})), "Dimensions of X and GROUP must match.");
    const std::string singular = "The within-group sum of squares and cross products matrix is singular.";
    // Fewer specimens than the within-group degrees of freedom need.
    EXPECT_EQ(error_text(hand_x.topRows(3), row({1, 2, 2})), singular);
    // No spread within the groups.
    EXPECT_EQ(error_text(rows({{1, 2}, {1, 2}, {1, 2}, {3, 3}, {3, 3}, {3, 3}}), hand_groups), singular);
    // Collinear variables: W is singular, though rounding may leave a tiny pivot.
    EXPECT_EQ(error_text(rows({{0, 0}, {1, 0.3}, {2, 0.6}, {5, 1.5}, {6, 1.8}, {7, 2.1}}), hand_groups), singular);
    // A variable that is constant within every group.
    EXPECT_EQ(error_text(rows({{0, 1}, {1, 1}, {0, 1}, {4, 2}, {5, 2}, {4, 2}}), hand_groups), singular);
}

TEST(Manova1, SignificanceCountsTheFirstNonSignificantTest) {
    // Groups that do not differ: the first test is not significant.
    const stats::Manova none = stats::manova1(hand_x, row({1, 2, 1, 2, 1, 2}));
    ASSERT_EQ(none.p.size(), 1);
    EXPECT_GT(none.p(0, 0), 0.05);
    EXPECT_EQ(none.d, rt::scalar(0));
    // The level decides: the hand case's p = 73^-1.5 (0.0016) is not below 0.001.
    EXPECT_EQ(stats::manova1(hand_x, hand_groups, 0.001).d, rt::scalar(0));
    // A single group: no test, p and d empty.
    const stats::Manova one = stats::manova1(hand_x, Matrix::Ones(6, 1));
    EXPECT_EQ(one.p.size(), 0);
    EXPECT_EQ(one.d.size(), 0);
    EXPECT_EQ(one.stats.eigenval.size(), 2);
}

// The warp scores of the example sample (three groups of a fish-like outline)
// against its consensus form, with their group list.
struct Sample {
    Matrix scores;
    Matrix groups;
};

Sample example_sample() {
    const std::string folder = std::string(SHAPES_SOURCE_DIR) + "/examples/";
    const Matrix data = core::dload(folder + "landmarks.txt");
    const Matrix groups = core::dload(folder + "groups.txt");
    const Matrix reference = core::getconsensus(data).y;
    const Matrix pw = core::getpw_arbit(reference, core::getpsup(data, reference));
    return {pw.leftCols(pw.cols() - 1), groups};
}

TEST(Manova1, AgreesWithAGenericGeneralisedEigenSolveOnAMultiGroupSample) {
    const Sample sample = example_sample();
    const Matrix& x = sample.scores;
    const Index n = x.rows(), m = x.cols();
    ASSERT_EQ(n, 83);
    ASSERT_EQ(m, 20);

    // W and B from the definitions, group by group.
    Matrix total_mean = x.colwise().mean();
    Matrix W = Matrix::Zero(m, m), B = Matrix::Zero(m, m);
    for (double code : {1.0, 2.0, 3.0}) {
        std::vector<Index> members;
        for (Index i = 0; i < n; ++i)
            if (sample.groups(i) == code) members.push_back(i);
        Matrix xg(static_cast<Index>(members.size()), m);
        for (std::size_t k = 0; k < members.size(); ++k) xg.row(static_cast<Index>(k)) = x.row(members[k]);
        const Matrix mean = xg.colwise().mean();
        const Matrix centred = xg.rowwise() - mean.row(0);
        W += centred.transpose() * centred;
        const Matrix dm = mean - total_mean;
        B += static_cast<double>(members.size()) * dm.transpose() * dm;
    }
    Eigen::GeneralizedSelfAdjointEigenSolver<Matrix> generic(B, W);
    const Eigen::VectorXd expected = generic.eigenvalues().reverse();

    const stats::Manova result = stats::manova1(x, sample.groups);
    const stats::ManovaStats& s = result.stats;
    ASSERT_EQ(s.eigenval.size(), m);
    const double scale = expected(0);
    for (Index j = 0; j < m; ++j) EXPECT_NEAR(s.eigenval(j, 0), expected(j), 1e-9 * scale) << j;
    EXPECT_GT(s.eigenval(1, 0), 1e-3 * scale);  // two real discriminating axes
    EXPECT_TRUE(near(s.W, W, 1e-12 * W.norm()));
    EXPECT_TRUE(near(s.B, B, 1e-12 * B.norm()));

    // Wilks' lambda of the first test is det(W) / det(W + B).
    EXPECT_NEAR(s.lambda(0, 0) / (W.determinant() / (W + B).determinant()), 1, 1e-9);
    EXPECT_EQ(s.chisqdf, rows({{40}, {19}}));
    EXPECT_EQ(result.d, rt::scalar(2));

    // Canonical vectors: B v = e W v, v'Wv / (n - g) = 1, entries summing to at least 0.
    for (Index j = 0; j < 2; ++j) {
        const Eigen::VectorXd v = s.eigenvec.col(j);
        EXPECT_LT((B * v - s.eigenval(j, 0) * (W * v)).norm(), 1e-9 * (B * v).norm());
        EXPECT_NEAR(v.dot(W * v) / 80, 1, 1e-12);
        EXPECT_GE(v.sum(), 0);
    }
    const Matrix centred = x.rowwise() - total_mean.row(0);
    EXPECT_TRUE(near(s.canon, centred * s.eigenvec, 1e-10));
}

TEST(Manova1, ByNameGivesDPAndTheRecord) {
    rt::Catalogue catalogue;
    stats::register_routines(catalogue);
    const rt::FunctionEntry* e = catalogue.find("manova1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nin, 3);
    EXPECT_EQ(e->nout, 3);
    const rt::List out = rt::call_entry(*e, 3, {rt::Value(hand_x), rt::Value(hand_groups)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].scalar(), 1);
    const rt::Record& r = out[2].record();
    for (const char* field : {"eigenvec", "eigenval", "canon", "lambda", "chisq", "chisqdf"})
        EXPECT_TRUE(r.has(field)) << field;
    EXPECT_NEAR(r.get("eigenval").matrix()(0, 0), 72, 1e-12);
    EXPECT_EQ(r.get("gnames").list()[1].text(), "2");
}

// ---- unknowns' warp scores ----------------------------------------------------

// Six landmarks mirror-symmetric about the x axis: on its principal axes.
Matrix symmetric_reference() {
    return core::refstandardize(row({1, 0, -1, 0, 0, 0.5, 0, -0.5, 0.5, 0.3, 0.5, -0.3, 1}));
}

// Specimens of the reference's shape with small departures, superimposed on it.
Matrix specimens_on(const Matrix& reference) {
    Matrix x(3, reference.cols());
    const double shifts[3][3] = {{0.03, -0.02, 0.01}, {-0.01, 0.04, 0.02}, {0.02, 0.01, -0.03}};
    for (Index i = 0; i < 3; ++i) {
        Matrix r = core_test::similar(reference, 0.2 * static_cast<double>(i), 1 + 0.1 * static_cast<double>(i), 1, -2);
        r(0, 2) += shifts[i][0];
        r(0, 5) += shifts[i][1];
        r(0, 8) += shifts[i][2];
        r(0, 12) = 40 + static_cast<double>(i);
        x.row(i) = r;
    }
    return core::getpsup(x, reference);
}

TEST(Getpwpca, EqualsTheKnownSpecimensScoresForAReferenceOnItsPrincipalAxes) {
    const Matrix reference = symmetric_reference();
    const Matrix x = specimens_on(reference);
    const Matrix pw = stats::getpwpca(reference, x);
    ASSERT_EQ(pw.cols(), 9);
    EXPECT_TRUE(near(pw, core::getpw_arbit(reference, x), 1e-12));
    EXPECT_EQ(pw.col(8), column({40, 41, 42}));
}

TEST(Getpwpca, InGeneralOrientationOnlyTheUniformScoresDiffer) {
    const Matrix reference = core_test::similar(symmetric_reference(), 0.7, 1, 0, 0);
    const Matrix x = specimens_on(reference);
    const Matrix pw = stats::getpwpca(reference, x);
    const Matrix arbitrary = core::getpw_arbit(reference, x);
    EXPECT_EQ(pw.leftCols(6), arbitrary.leftCols(6));  // partial warps: the same sums
    EXPECT_GT((pw.middleCols(6, 2) - arbitrary.middleCols(6, 2)).norm(), 1e-3);

    // The uniform scores of the reference itself: U2 . xref = 0 and
    // U1 . xref = sum(x y) (sqrt(alpha/gamma) + sqrt(gamma/alpha)).
    const Matrix le = core::gettpse(core::gettspl(core::vertxy(reference)));
    const Matrix u = stats::scpcoeffpca(le, reference, reference).row(3);
    const Matrix ag = core::uniparmproc(reference);
    double sxy = 0;
    for (Index i = 0; i < 6; ++i) sxy += reference(0, 2 * i) * reference(0, 2 * i + 1);
    EXPECT_NEAR(u(0, 0), sxy * (std::sqrt(ag(0, 0) / ag(0, 1)) + std::sqrt(ag(0, 1) / ag(0, 0))), 1e-14);
    EXPECT_NEAR(u(0, 1), 0, 1e-14);
}

TEST(Getpwpca, ThreeLandmarksGiveTheUniformRowOnlyAndWidthsMustMatch) {
    const Matrix triangle = core::refstandardize(row({0, 0, 1, 0, 0, 1, 5}));
    Matrix x = triangle;
    x(0, 2) += 0.1;
    x(0, 6) = 7;
    const Matrix pw = stats::getpwpca(triangle, x);
    ASSERT_EQ(pw.cols(), 3);
    EXPECT_EQ(pw(0, 2), 7);
    const Matrix le = core::gettpse(core::gettspl(core::vertxy(triangle)));
    EXPECT_EQ(stats::scpcoeffpca(le, x, triangle).rows(), 1);
    EXPECT_THROW(stats::getpwpca(triangle, row({0, 0, 1, 0, 0, 1, 1, 1, 5})), rt::Error);
}

// ---- regression on a canonical axis -------------------------------------------

TEST(Growvec3, SlopeInterceptAndFisherZ) {
    Matrix x(5, 2);
    x.col(0) = column({1, 3, 2, 5, 4});
    for (Index i = 0; i < 5; ++i) x(i, 1) = std::exp(static_cast<double>(i + 1));
    const Matrix y = stats::growvec3(x);
    ASSERT_EQ(y.rows(), 1);
    EXPECT_NEAR(y(0, 0), 0.8, 1e-14);
    EXPECT_NEAR(y(0, 1), 0.6, 1e-14);
    EXPECT_NEAR(y(0, 2), std::sqrt(2.0) * std::atanh(0.8), 1e-14);
    EXPECT_NEAR(y(0, 2), 1.5537, 5e-5);
}

TEST(Growvec3, RegressingOnTheScoreItselfGivesTheSameRowsWithoutOverflow) {
    const Matrix scores = rows({{1, 7}, {3, 7}, {2, 7}, {5, 7}, {4, 7}});  // the second is constant
    const Matrix t = column({-1.5, 0.25, 0.5, 2, 3.5});
    Matrix x(5, 3);
    x << scores, t.array().exp().matrix();
    const Matrix direct = stats::regress_on_score(scores, t);
    EXPECT_TRUE(near(direct, stats::growvec3(x), 1e-12));
    EXPECT_EQ(direct(1, 0), 0);  // a constant score has no slope
    EXPECT_TRUE(std::isnan(direct(1, 2)));
    // Reversing the axis reverses the slopes.
    EXPECT_TRUE(near(stats::regress_on_score(scores, -t).col(0), -direct.col(0), 1e-12));
    // Scores beyond 709: exp overflows, the direct regression does not.
    const Matrix big = stats::regress_on_score(scores, t.array() + 800);
    EXPECT_TRUE(near(big.col(0), direct.col(0), 1e-9));
    EXPECT_EQ(stats::regress_on_score(scores.topRows(1), t.topRows(1)).rows(), 2);
}

}  // namespace
