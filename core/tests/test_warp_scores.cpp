#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/spline.hpp"
#include "core/tests/test_support.hpp"
#include "core/warp_scores.hpp"
#include "runtime/error.hpp"

using core_test::near;
using core_test::row;

namespace {

// A reference with values of four decimals, centred, Sxx != Syy, six
// landmarks, cs 2.5 (its squared size is 1.1402, not 1).
rt::Matrix reference() { return row({-0.41, -0.22, 0.37, -0.3, 0.45, 0.18, 0.02, 0.46, -0.43, 0.11, 0.0, -0.23, 2.5}); }

rt::Matrix specimen() {
    rt::Matrix x = reference();
    const double d[12] = {0.02, -0.01, 0.0, 0.03, -0.02, 0.01, 0.01, 0.0, 0.03, -0.02, -0.01, 0.02};
    for (int j = 0; j < 12; ++j) x(0, j) += d[j];
    x(0, 12) = 31;
    return core::getpsup(x, reference());
}

double dot(const rt::Matrix& a, const rt::Matrix& b, rt::Index n) {
    double s = 0;
    for (rt::Index j = 0; j < n; ++j) s += a(0, j) * b(0, j);
    return s;
}

TEST(Uniparmproc, SumsSquaresOfXAndOfYWithoutTheLastColumn) {
    EXPECT_TRUE(near(core::uniparmproc(row({1, 2, 3, 4, 100})), row({10, 20}), 0));
    // Even width: the last column is taken as the cs slot and left out of gamma.
    EXPECT_TRUE(near(core::uniparmproc(row({1, 2, 3, 4})), row({10, 4}), 0));
}

TEST(GetpwArbit, ReferenceAgainstItselfScoresZero) {
    const rt::Matrix r = reference();
    const rt::Matrix y = core::getpw_arbit(r, r);
    ASSERT_EQ(y.cols(), 9);
    EXPECT_EQ(y(0, 6), 0);
    EXPECT_EQ(y(0, 7), 0);
    EXPECT_TRUE(near(y.leftCols(6), rt::Matrix::Zero(1, 6), 1e-14));
    EXPECT_EQ(y(0, 8), 2.5);
}

TEST(GetpwArbit, ScoresAlongEachBasisVector) {
    const rt::Matrix r = reference();
    const rt::Matrix uni = core::UniArbitrary(r);
    const rt::Matrix le = core::gettpse(core::gettspl(core::vertxy(r)));
    const double t = 0.03;
    // Uniform axis u: score t on U_u, 0 elsewhere.
    for (int u = 0; u < 2; ++u) {
        rt::Matrix x = r;
        for (int j = 0; j < 12; ++j) x(0, j) += t * uni(u, j);
        const rt::Matrix y = core::getpw_arbit(r, x);
        rt::Matrix expected = rt::Matrix::Zero(1, 9);
        expected(0, 6 + u) = t;
        expected(0, 8) = 2.5;
        EXPECT_TRUE(near(y, expected, 1e-13)) << "uniform axis " << u;
    }
    // Eigenvector j in the x positions: x-score t on partial warp j.
    for (int w = 0; w < 3; ++w) {
        for (int in_y = 0; in_y < 2; ++in_y) {
            rt::Matrix x = r;
            for (int l = 0; l < 6; ++l) x(0, 2 * l + in_y) += t * le(l, w);
            const rt::Matrix y = core::getpw_arbit(r, x);
            rt::Matrix expected = rt::Matrix::Zero(1, 9);
            expected(0, 2 * w + in_y) = t;
            expected(0, 8) = 2.5;
            EXPECT_TRUE(near(y, expected, 1e-13)) << "warp " << w << " y " << in_y;
        }
    }
}

TEST(GetpwArbit, BlocksOfALargeSampleScoreEachSpecimenAsAlone) {
    // Three blocks of specimens (the last one short): every row, read in
    // place from every other column, scores as the one-specimen routine
    // scores it.
    const rt::Matrix r = reference();
    const rt::Index m = 1100;
    rt::Matrix x(m, 13);
    for (rt::Index i = 0; i < m; ++i) {
        for (int j = 0; j < 12; ++j) x(i, j) = r(0, j) + 0.02 * std::sin(0.7 * static_cast<double>(i) + 1.3 * j);
        x(i, 12) = 1 + static_cast<double>(i);
    }
    const rt::Matrix y = core::getpw_arbit(r, x);
    ASSERT_EQ(y.rows(), m);
    ASSERT_EQ(y.cols(), 9);
    const rt::Matrix le = core::gettpse(core::gettspl(core::vertxy(r)));
    for (rt::Index i :
         {rt::Index{0}, rt::Index{511}, rt::Index{512}, rt::Index{700}, rt::Index{1023}, rt::Index{1024}, m - 1}) {
        const rt::Matrix yf = core::scpcoeff_arbrot(le, x.row(i), r);
        rt::Matrix alone(1, 9);
        for (int j = 0; j < 4; ++j) {
            alone(0, 2 * j) = yf(j, 0);
            alone(0, 2 * j + 1) = yf(j, 1);
        }
        alone(0, 8) = x(i, 12);
        EXPECT_TRUE(near(y.row(i), alone, 1e-13)) << "specimen " << i;
    }
}

TEST(GetpwArbit, WidthOtherThanTheReferenceIsASizeError) {
    EXPECT_THROW(core::getpw_arbit(reference(), rt::Matrix::Zero(2, 11)), rt::Error);
    EXPECT_EQ(core::getpw_arbit(reference(), rt::Matrix(0, 13)).rows(), 0);
}

TEST(GetpwArbit, UniformScoresTurnWithTheForms) {
    const rt::Matrix r = reference();
    const rt::Matrix x = specimen();
    const rt::Matrix y0 = core::getpw_arbit(r, x);
    // The reference's own principal-axes angle, folded into (-pi/4, pi/4].
    double sxx = 0, syy = 0, sxy = 0;
    for (int j = 0; j < 6; ++j) {
        sxx += r(0, 2 * j) * r(0, 2 * j);
        syy += r(0, 2 * j + 1) * r(0, 2 * j + 1);
        sxy += r(0, 2 * j) * r(0, 2 * j + 1);
    }
    const double theta0 = 0.5 * std::atan(-2 * sxy / (sxx - syy));
    ASSERT_GT(theta0, -0.5);
    ASSERT_LT(theta0, 0.5);
    const double quarter = std::atan(1.0);
    // Turns that keep theta - phi inside (-pi/4, pi/4] keep the scores; turns
    // past either end fold the angle by a quarter turn and flip both signs.
    const struct {
        double phi;
        double sign;
    } cases[] = {{0.1, 1}, {-0.2, 1}, {0.3, 1}, {theta0 + quarter + 0.2, -1}, {theta0 - quarter - 0.2, -1}};
    for (const auto& c : cases) {
        const rt::Matrix y = core::getpw_arbit(core::formrotate(r, c.phi), core::formrotate(x, c.phi));
        EXPECT_NEAR(y(0, 6), c.sign * y0(0, 6), 1e-12) << c.phi;
        EXPECT_NEAR(y(0, 7), c.sign * y0(0, 7), 1e-12) << c.phi;
    }
}

TEST(ScpcoeffArbrot, ScoresOneSpecimenAsTheSampleRowHasThem) {
    const rt::Matrix r = reference();
    const rt::Matrix x = specimen();
    const rt::Matrix le = core::gettpse(core::gettspl(core::vertxy(r)));
    const rt::Matrix yf = core::scpcoeff_arbrot(le, x, r);
    ASSERT_EQ(yf.rows(), 4);
    ASSERT_EQ(yf.cols(), 2);
    const rt::Matrix y = core::getpw_arbit(r, x);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(yf(j, 0), y(0, 2 * j));
        EXPECT_EQ(yf(j, 1), y(0, 2 * j + 1));
    }
    // An eigen matrix from outside with fewer vectors than the k-3 warps.
    EXPECT_THROW(core::scpcoeff_arbrot(le.leftCols(4), x, r), rt::Error);
}

TEST(GetpwArbit, ThreeLandmarksGiveTheUniformScoresAndCs) {
    const rt::Matrix r = core::refstandardize(row({-0.5, -0.3, 0.6, -0.2, 0.1, 0.7, 1}));
    rt::Matrix x = r;
    x(0, 0) += 0.01;
    x(0, 6) = 4;
    const rt::Matrix y = core::getpw_arbit(r, x);
    ASSERT_EQ(y.cols(), 3);
    EXPECT_EQ(y(0, 2), 4);
}

TEST(UniArbitrary, EqualSumsOfSquaresAreNotTurned) {
    // Sxx = Syy: theta is 0 whatever Sxy, and the axes are built on the form as
    // it lies. With alpha = gamma, row 1 is (y, x) and row 2 (-x, y) per
    // landmark, brought to unit length.
    const rt::Matrix forms[] = {
        row({0.5, 0, 0, 0.5, -0.5, 0, 0, -0.5, 1}),    // a square on its diagonals, Sxy = 0
        row({1, 1, -1, -1, 0.5, -0.5, -0.5, 0.5, 1}),  // Sxy = 1.5: principal axes at 45 degrees
    };
    for (const rt::Matrix& f : forms) {
        rt::Matrix e1(1, 8), e2(1, 8);
        double norm = 0;
        for (int j = 0; j < 4; ++j) {
            const double x = f(0, 2 * j), y = f(0, 2 * j + 1);
            e1(0, 2 * j) = y, e1(0, 2 * j + 1) = x;
            e2(0, 2 * j) = -x, e2(0, 2 * j + 1) = y;
            norm += x * x + y * y;
        }
        const rt::Matrix u = core::UniArbitrary(f);
        EXPECT_TRUE(near(u.row(0), e1 / std::sqrt(norm), 1e-12)) << f;
        EXPECT_TRUE(near(u.row(1), e2 / std::sqrt(norm), 1e-12)) << f;
    }
}

TEST(Reversepwarb, ZeroScoresGiveTheReferenceExactly) {
    const rt::Matrix r = reference();
    rt::Matrix pw = rt::Matrix::Zero(1, 9);
    EXPECT_TRUE(near(core::reversepwarb(r, pw), r, 0));
    pw(0, 8) = 123;  // the cs slot of a score row is never used
    EXPECT_TRUE(near(core::reversepwarb(r, pw), r, 0));
}

// The round trip keeps the deviation from the reference except along the four
// directions no score covers: the translations, the turn (both 0 for a fitted
// specimen) and the reference itself, so x comes back moved along the
// reference onto the plane through it perpendicular to it.
TEST(Reversepwarb, RoundTripDropsOnlyTheSizeDirection) {
    const rt::Matrix r = reference();
    const rt::Matrix x = specimen();
    const rt::Matrix back = core::reversepwarb(r, core::getpw_arbit(r, x));
    const double c = dot(r, r, 12);
    const double s = dot(x, r, 12);
    rt::Matrix expected = x + (1 - s / c) * r;
    expected(0, 12) = r(0, 12);
    EXPECT_TRUE(near(back, expected, 1e-12));
}

// At unit centroid size this is f + (1 - s) R.
TEST(Reversepwarb, RoundTripOnTheDiamondReference) {
    const rt::Matrix r = row({0.5, 0, 0, 0.5, -0.5, 0, 0, -0.5, 1});
    const rt::Matrix x = core::getpsup(row({0.52, 0.01, -0.02, 0.47, -0.49, 0.03, 0.01, -0.55, 9}), r);
    const rt::Matrix back = core::reversepwarb(r, core::getpw_arbit(r, x));
    const double s = dot(x, r, 8);
    rt::Matrix expected = x + (1 - s) * r;
    expected(0, 8) = r(0, 8);
    EXPECT_TRUE(near(back, expected, 1e-12));
}

TEST(Reversepwarb, ScoreRowOfAnotherLengthIsAnError) {
    EXPECT_THROW(core::reversepwarb(reference(), rt::Matrix::Zero(1, 8)), rt::Error);
    EXPECT_THROW(core::reversepwarb(reference(), rt::Matrix::Zero(1, 10)), rt::Error);
}

}  // namespace
