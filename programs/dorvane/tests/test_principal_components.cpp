/*
 * Tests dorvane's principal components functions directly, with no window or program state:
 * principal_components turns the warp scores into components, distinct_eigenvalues counts
 * eigenvalue pairs that differ, round_to rounds to a given scale, and component_number checks a
 * typed component number. The expected values give the rules each function must keep.
 */
#include <gtest/gtest.h>

#include "programs/dorvane/principal_components.hpp"
#include "runtime/matrix.hpp"
#include "runtime/text.hpp"

namespace {

using dorvane::Components;

// Builds a square matrix holding the values on its diagonal in the order given. Callers list them
// from small to large, the order Dmatrix keeps.
rt::Matrix diagonal(std::initializer_list<double> ascending) {
    rt::Matrix d = rt::Matrix::Zero(static_cast<rt::Index>(ascending.size()), static_cast<rt::Index>(ascending.size()));
    rt::Index i = 0;
    for (double v : ascending) d(i, i) = v, ++i;
    return d;
}

// Warp score rows of 5 specimens: three shape variables, then cs.
const rt::Matrix pw{{0.10, -0.02, 0.030, 11},
                    {-0.05, 0.04, 0.010, 12},
                    {0.02, 0.01, -0.040, 13},
                    {-0.08, -0.03, 0.000, 14},
                    {0.01, 0.00, 0.002, 15}};

// The cs column takes no part: NumPCA counts all four columns of pw, but Vmatrix has three rows,
// one for each shape variable.
TEST(DorvanePrincipalComponents, ScoresAreUncorrelatedWithTheEigenvaluesAsVariances) {
    const Components c = dorvane::principal_components(pw);
    EXPECT_EQ(c.NumPCA, 4);
    ASSERT_EQ(c.Vmatrix.rows(), 3);
    // The covariance of the scores matching Dmatrix to 1e-15 shows the scores are uncorrelated,
    // with the eigenvalues as their variances.
    const rt::Matrix scov = rt::cov(c.PCAScores);
    for (rt::Index i = 0; i < 3; ++i)
        for (rt::Index j = 0; j < 3; ++j) EXPECT_NEAR(scov(i, j), c.Dmatrix(i, j), 1e-15) << i << "," << j;
    EXPECT_LT(c.Dmatrix(0, 0), c.Dmatrix(1, 1));
    EXPECT_LT(c.Dmatrix(1, 1), c.Dmatrix(2, 2));
    double total = 0;
    // percentexp holds fractions in its first row, so they sum to 1, not 100.
    for (rt::Index j = 0; j < 3; ++j) total += c.percentexp(0, j);
    EXPECT_NEAR(total, 1, 1e-15);
    // Scores are the shape variables turned, not centred on their mean first.
    EXPECT_NEAR(c.PCAScores.row(0).squaredNorm(), pw.row(0).head(3).squaredNorm(), 1e-15);
}

// Only column 3 differs between the two inputs. isApprox with precision 0 demands exactly equal
// results.
TEST(DorvanePrincipalComponents, CentroidSizeTakesNoPart) {
    rt::Matrix other = pw;
    other.col(3) << 100, 1, 7, 3, 50;
    const Components a = dorvane::principal_components(pw);
    const Components b = dorvane::principal_components(other);
    EXPECT_TRUE(a.Vmatrix.isApprox(b.Vmatrix, 0));
    EXPECT_TRUE(a.PCAScores.isApprox(b.PCAScores, 0));
}

TEST(DorvanePrincipalComponents, DistinctEigenvaluesCountsPairsAboveTheThreshold) {
    struct Case {
        const char* what;
        rt::Matrix d;
        double m;
        int expected;
    };
    // The expected counts fit a count taken from the largest eigenvalue down that stops at the
    // first alike pair: {1, 5, 5} gives 0 although 1 and 5 differ. With {1, 1.5, 100}, raising m
    // from 6 to 200 lets the 1 and 1.5 pair count too.
    const Case cases[] = {
        {"every pair distinct: all pairs count", diagonal({1, 10, 100}), 101, 2},
        {"the two largest equal", diagonal({1, 5, 5}), 101, 0},
        {"second pair alike", diagonal({4.9, 5, 100}), 101, 1},
        {"three landmarks, one distinct pair", diagonal({1, 100}), 11, 1},
        {"three landmarks, one alike pair", diagonal({1, 1.1}), 11, 0},
        {"same eigenvalues, smaller sample", diagonal({1, 1.5, 100}), 6, 1},
        {"same eigenvalues, larger sample", diagonal({1, 1.5, 100}), 200, 2},
    };
    // The second argument, rows + 1, is what the cases call the landmark count: a 2 by 2 diagonal
    // is the three-landmark case.
    for (const Case& c : cases)
        EXPECT_EQ(dorvane::distinct_eigenvalues(c.d, static_cast<double>(c.d.rows() + 1), c.m), c.expected) << c.what;
}

TEST(DorvanePrincipalComponents, RoundingToFourDecimalsHalvesAwayFromZero) {
    const rt::Matrix x{{0.123456, -0.12344, 2.5, -2.5}};
    // The second argument is the scale: 0.123456 * 10000 = 1234.56 rounds to 1235, giving 0.1235,
    // and -1234.4 gives -1234. With scale 1, 2.5 and -2.5 go to 3 and -3.
    const rt::Matrix r4 = dorvane::round_to(x.leftCols(2), 10000);
    EXPECT_DOUBLE_EQ(r4(0), 0.1235);
    EXPECT_DOUBLE_EQ(r4(1), -0.1234);
    const rt::Matrix r1 = dorvane::round_to(x.rightCols(2), 1);
    EXPECT_EQ(r1(0), 3);
    EXPECT_EQ(r1(1), -3);
}

TEST(DorvanePrincipalComponents, ComponentNumbersRunFromOneToNumPCAMinusOne) {
    const std::pair<const char*, int> cases[] = {{"1", 1},   {"6", 6}, {"7", 0},   {"0", 0},   {"-1", 0},
                                                 {"2.5", 0}, {"", 0},  {"1 2", 0}, {"NaN", 0}, {"two", 0}};
    // With NumPCA 7, only whole numbers 1 to 6 are accepted. Every other text ends as 0.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(dorvane::component_number(rt::str2num(text), 7), expected) << '"' << text << '"';
}

}  // namespace
