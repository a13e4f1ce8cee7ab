// Principal-axis consensus forms and the full Procrustes fit.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/procrustes_steps.hpp"

namespace {

using core_test::row;
using core_test::similar;
using rt::Matrix;

// Five specimens of six landmarks: one shape with small individual departures,
// each at its own position, size and orientation.
Matrix sample() {
    const Matrix base = row({0, 0, 2, 0, 3, 1, 2.5, 2.5, 1, 3, -0.5, 1.5, 0});
    const double departures[5][3] = {
        {0.1, -0.05, 0.0}, {-0.08, 0.12, 0.05}, {0.02, 0.03, -0.1}, {0.0, -0.1, 0.07}, {0.06, 0.0, 0.02}};
    Matrix x(5, 13);
    for (int i = 0; i < 5; ++i) {
        Matrix r = base;
        r(0, 3) += departures[i][0];
        r(0, 6) += departures[i][1];
        r(0, 9) += departures[i][2];
        r(0, 12) = 10 + i;  // cs
        x.row(i) = similar(r, 0.3 * i - 0.4, 1 + 0.25 * i, i - 2.0, 0.5 * i);
    }
    return x;
}

double centroid_size(const Matrix& r) { return core::centsize(r)(0, 0); }

void expect_row_near(const Matrix& actual, const Matrix& expected, double tol) {
    ASSERT_EQ(actual.cols(), expected.cols());
    for (rt::Index j = 0; j < expected.cols(); ++j)
        EXPECT_NEAR(actual(0, j), expected(0, j), tol) << "column " << j + 1;
}

TEST(ConsensusPca, OneSpecimenWithEqualMomentsTurnsByAnEighthTurn) {
    // Sxx = Syy = 0.5 after normalisation, Sxy = 0.3 or its mirror -0.3: the
    // principal axis at 45 degrees, turned by -pi/4 or +pi/4 (getconsensuspcafull),
    // and a further quarter turn clockwise (getconsensuspca).
    struct Case {
        Matrix x, full, pca;
    };
    const Case cases[] = {
        {row({1, 1, -1, -1, 0.5, -0.5, -0.5, 0.5, 3}), row({0.632456, 0, -0.632456, 0, 0, -0.316228, 0, 0.316228, 999}),
         row({0, -0.632456, 0, 0.632456, -0.316228, 0, 0.316228, 0, 999})},
        {row({1, -1, -1, 1, 0.5, 0.5, -0.5, -0.5, 3}), row({0.632456, 0, -0.632456, 0, 0, 0.316228, 0, -0.316228, 999}),
         row({0, -0.632456, 0, 0.632456, 0.316228, 0, -0.316228, 0, 999})},
    };
    for (const Case& c : cases) {
        const auto pca = stats::getconsensuspca(c.x);
        const auto full = stats::getconsensuspcafull(c.x);
        expect_row_near(full.y, c.full, 5e-7);  // six decimals
        expect_row_near(pca.y, c.pca, 5e-7);
        for (const auto* r : {&pca, &full}) {
            ASSERT_EQ(r->xpt.rows(), 1);
            EXPECT_EQ(r->xpt(0, 8), 3);
            expect_row_near(r->xpt.leftCols(8), r->y.leftCols(8), 1e-12);
        }
    }
}

TEST(ConsensusPca, IsotropicFormKeepsItsOrientationInsteadOfBecomingNaN) {
    // A square: Sxx = Syy and Sxy = 0, no principal axes.
    const Matrix x = row({2, 0, 0, 2, -2, 0, 0, -2, 5});
    const auto full = stats::getconsensuspcafull(x);
    expect_row_near(full.y, row({0.5, 0, 0, 0.5, -0.5, 0, 0, -0.5, 999}), 1e-15);
    // The quarter turn clockwise of getconsensuspca: (x, y) -> (y, -x).
    const auto pca = stats::getconsensuspca(x);
    expect_row_near(pca.y, row({0, -0.5, 0.5, 0, 0, 0.5, -0.5, 0, 999}), 1e-15);
}

TEST(ConsensusPca, AlignedRowsAreFittedOntoTheConsensus) {
    const Matrix x = sample();
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "getconsensuspcafull" : "getconsensuspca");
        const auto r = full ? stats::getconsensuspcafull(x) : stats::getconsensuspca(x);
        EXPECT_NEAR(centroid_size(r.y), 1, 1e-12);
        EXPECT_EQ(r.y(0, 12), 999);
        // Principal axes on the coordinate axes: no product moment left.
        double sxy = 0, cx = 0, cy = 0;
        for (int j = 0; j < 6; ++j) {
            sxy += r.y(0, 2 * j) * r.y(0, 2 * j + 1);
            cx += r.y(0, 2 * j);
            cy += r.y(0, 2 * j + 1);
        }
        EXPECT_NEAR(sxy, 0, 1e-12);
        EXPECT_NEAR(cx, 0, 1e-12);
        EXPECT_NEAR(cy, 0, 1e-12);
        for (rt::Index i = 0; i < x.rows(); ++i) {
            const Matrix a = r.xpt.row(i);
            EXPECT_EQ(a(0, 12), x(i, 12)) << "cs of row " << i + 1;
            // Each row turned onto the consensus: no rotation left to gain.
            double ct = 0, st = 0;
            for (int j = 0; j < 6; ++j) {
                ct += r.y(0, 2 * j) * a(0, 2 * j) + r.y(0, 2 * j + 1) * a(0, 2 * j + 1);
                st += a(0, 2 * j) * r.y(0, 2 * j + 1) - a(0, 2 * j + 1) * r.y(0, 2 * j);
            }
            EXPECT_GT(ct, 0.9 * centroid_size(a));
            EXPECT_NEAR(st, 0, 1e-6);
            if (full)
                EXPECT_LE(centroid_size(a), 1 + 1e-12);
            else
                EXPECT_NEAR(centroid_size(a), 1, 1e-12);
        }
    }
}

TEST(ConsensusPca, SameShapeAsTheCoreConsensus) {
    const Matrix x = sample();
    const Matrix core_form = core::getconsensus(x).y;
    EXPECT_NEAR(stats::fpdist(stats::getconsensuspca(x).y, core_form).distance, 0, 1e-6);
}

TEST(ConsensusPca, ResultDoesNotDependOnPlacementSizeOrSmallTurnOfTheSample) {
    const Matrix x = sample();
    Matrix moved(x.rows(), x.cols());
    for (rt::Index i = 0; i < x.rows(); ++i) moved.row(i) = similar(x.row(i), 0.15, 3.5, -7, 11);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "getconsensuspcafull" : "getconsensuspca");
        const auto a = full ? stats::getconsensuspcafull(x) : stats::getconsensuspca(x);
        const auto b = full ? stats::getconsensuspcafull(moved) : stats::getconsensuspca(moved);
        expect_row_near(b.y, a.y, 1e-9);
        for (rt::Index i = 0; i < x.rows(); ++i) expect_row_near(b.xpt.row(i), a.xpt.row(i), 1e-9);
    }
}

TEST(ConsensusPca, IdenticalSpecimensAllMatchTheConsensus) {
    const Matrix one = sample().row(2);
    Matrix x(3, 13);
    for (int i = 0; i < 3; ++i) {
        x.row(i) = one;
        x(i, 12) = i + 1;
    }
    const auto r = stats::getconsensuspca(x);
    for (rt::Index i = 0; i < 3; ++i) {
        expect_row_near(r.xpt.row(i).leftCols(12), r.y.leftCols(12), 1e-12);
        EXPECT_EQ(r.xpt(i, 12), i + 1);
    }
}

// Clouds of random points with no shape in common crawl towards their
// consensus (the change shrinks by under 2 % a sweep): the iteration ends
// where the rule's sweeps end, then turns as ever.
TEST(ConsensusPca, UnrelatedCloudsEndWhereTheSweepsWould) {
    const Matrix x = core_test::clouds(3, 2000);
    const core::Consensus swept = core_test::swept_consensus(x, 7.450580596923829e-10, true, true);
    Matrix y = swept.y, xpt = swept.xpt;
    const double theta = stats::detail::principal_axis_angle(y, 2000) - 1.5707963267948966;
    stats::detail::turn_row(y, 0, 2000, std::cos(theta), std::sin(theta));
    for (rt::Index i = 0; i < 3; ++i) stats::detail::turn_row(xpt, i, 2000, std::cos(theta), std::sin(theta));
    y(0, 4000) = 999;
    const stats::ConsensusPca got = stats::getconsensuspca(x);
    EXPECT_TRUE(core_test::near(got.y, y, 1e-8));
    EXPECT_TRUE(core_test::near(got.xpt, xpt, 1e-8));
}

TEST(ConsensusPca, RefusesWhatCannotBeFitted) {
    const Matrix even = Matrix::Ones(2, 6);
    for (const auto& f : {stats::getconsensuspca, stats::getconsensuspcafull}) {
        EXPECT_THROW(f(Matrix(0, 7)), rt::Error);
        EXPECT_THROW(f(even), rt::Error);
    }
}

TEST(ConsensusPca, SpecimenWithoutSizeGivesNaNNotANoiseShape) {
    // All landmarks of specimen 4 at one point: exactly (4.0 sums exactly), or
    // at 0.1, where the centring leaves a rounding residue of about 1e-17.
    for (double at : {4.0, 0.1}) {
        SCOPED_TRACE(at);
        Matrix x = sample();
        x.row(3).leftCols(12).setConstant(at);
        for (bool full : {false, true}) {
            SCOPED_TRACE(full ? "getconsensuspcafull" : "getconsensuspca");
            const auto r = full ? stats::getconsensuspcafull(x) : stats::getconsensuspca(x);
            EXPECT_TRUE(r.y.leftCols(12).array().isNaN().all());
            EXPECT_EQ(r.y(0, 12), 999);
            EXPECT_TRUE(r.xpt.leftCols(12).array().isNaN().all());
            EXPECT_EQ(r.xpt.col(12), x.col(12));
        }
        // Fitted one by one, only that specimen has no fit.
        const Matrix y = stats::getfullpsup(x, core::centerref(sample().row(0)));
        for (rt::Index i = 0; i < x.rows(); ++i)
            EXPECT_EQ(y.row(i).leftCols(12).array().isNaN().all(), i == 3) << "row " << i + 1;
    }
}

TEST(GetFullPsup, FitsEveryRowOntoTheGivenFormAboutTheOrigin) {
    const Matrix x = sample();
    // A normalised row of x as the reference gives that row back.
    Matrix reference = core::centerref(x.row(1));
    const Matrix y = stats::getfullpsup(x, reference);
    expect_row_near(y.row(1).leftCols(12), reference.leftCols(12), 1e-12);
    EXPECT_EQ(y(1, 12), x(1, 12));
    // A reference twice as large gives rows twice as large.
    const Matrix y2 = stats::getfullpsup(x, 2 * reference);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        expect_row_near(y2.row(i).leftCols(12), 2 * y.row(i).leftCols(12), 1e-12);
        EXPECT_EQ(y2(i, 12), x(i, 12));
    }
    // Each fitted row is the least-squares scaled turn: its distance to the
    // reference is the full Procrustes distance.
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const Matrix d = y.row(i).leftCols(12) - reference.leftCols(12);
        EXPECT_NEAR(d.norm(), stats::fpdist(x.row(i), reference).distance, 1e-12);
    }
}

TEST(GetFullPsup, EmptySampleAndShortReference) {
    EXPECT_EQ(stats::getfullpsup(Matrix(0, 7), row({1, 2})).rows(), 0);
    EXPECT_EQ(stats::getfullpsup(Matrix(0, 6), row({1, 2})).cols(), 6);
    EXPECT_THROW(stats::getfullpsup(sample(), row({1, 0, 0, 1, -1, 0})), rt::Error);
}

}  // namespace
