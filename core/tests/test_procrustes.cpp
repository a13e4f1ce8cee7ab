#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"

using core_test::near;
using core_test::row;
using core_test::similar;

namespace {

const double pi = std::numbers::pi;
// Five landmarks, no symmetry, cs 12.
const rt::Matrix form = row({0.1, 0.0, 1.3, 0.2, 1.6, 1.1, 0.7, 1.9, -0.3, 0.8, 12});

// The form centred and at unit centroid size, cs untouched.
rt::Matrix prepared(const rt::Matrix& r) { return core::centerref(r); }

rt::Matrix copies_sample() {
    rt::Matrix x(4, 11);
    x.row(0) = similar(form, 0.4, 3, 2, -1);
    x.row(1) = similar(form, -2.9, 0.5, -7, 4);
    x.row(2) = similar(form, pi, 1, 0, 0);
    x.row(3) = similar(form, 1.2, 8, 30, 30);
    for (rt::Index i = 0; i < 4; ++i) x(i, 10) = 10 + i;
    return x;
}

// A sample of distinct shapes; `amount` scales their differences.
rt::Matrix noisy_sample(double amount = 1) {
    rt::Matrix x(6, 11);
    const double noise[6][10] = {{0.05, -0.02, 0.01, 0.03, -0.04, 0.0, 0.02, -0.01, 0.0, 0.04},
                                 {-0.03, 0.01, 0.04, -0.02, 0.0, 0.05, -0.01, 0.02, 0.03, 0.0},
                                 {0.0, 0.0, -0.05, 0.01, 0.02, -0.03, 0.04, 0.0, -0.02, 0.01},
                                 {0.02, 0.04, 0.0, -0.01, 0.03, 0.02, -0.04, 0.03, 0.01, -0.05},
                                 {-0.01, -0.04, 0.02, 0.0, -0.02, 0.01, 0.0, -0.03, 0.05, 0.02},
                                 {0.04, 0.02, -0.02, 0.05, 0.01, -0.01, 0.03, 0.04, -0.04, -0.02}};
    for (int i = 0; i < 6; ++i) {
        rt::Matrix r = form;
        for (int j = 0; j < 10; ++j) r(0, j) += amount * noise[i][j];
        x.row(i) = similar(r, 0.5 * i - 1, 1 + i, i, -i);
        x(i, 10) = 5 + i;
    }
    return x;
}

TEST(Getpsup, BringsTurnedScaledCopiesOntoTheReference) {
    const rt::Matrix ref = prepared(form);
    const rt::Matrix y = core::getpsup(copies_sample(), ref);
    for (rt::Index i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(y.row(i).leftCols(10), ref.leftCols(10), 1e-14)) << "row " << i;
        EXPECT_EQ(y(i, 10), 10 + i);
    }
}

TEST(Getpsup, DoesNotDependOnTheSizeOfTheReference) {
    const rt::Matrix ref = prepared(form);
    rt::Matrix big = ref * 7.5;
    EXPECT_TRUE(near(core::getpsup(noisy_sample(), ref), core::getpsup(noisy_sample(), big), 1e-14));
}

TEST(Getpsup, NeverReflects) {
    const rt::Matrix ref = prepared(form);
    rt::Matrix mirror = ref;
    for (rt::Index j = 1; j < 10; j += 2) mirror(0, j) = -mirror(0, j);
    const rt::Matrix y = core::getpsup(mirror, ref);
    double dist = 0;
    for (rt::Index j = 0; j < 10; ++j) dist += std::pow(y(0, j) - ref(0, j), 2);
    EXPECT_GT(dist, 0.1);
    // Still centred at unit size: a turn, not a reflection.
    EXPECT_NEAR(core::centsize(y)(0, 0), 1, 1e-14);
}

TEST(Getpsup, ReferenceOfAnotherWidthIsASizeError) {
    const rt::Matrix x = copies_sample();
    EXPECT_THROW(core::getpsup(x, row({0, 0, 1, 0, 0, 1, 1})), rt::Error);
    EXPECT_THROW(core::getpsup(x, rt::Matrix::Zero(1, 13)), rt::Error);
    EXPECT_THROW(core::getpsup(x.leftCols(10), prepared(form).leftCols(10)), rt::Error);
}

TEST(Getpsup, EmptySampleComesBackUnchanged) {
    const rt::Matrix y = core::getpsup(rt::Matrix(0, 11), prepared(form));
    EXPECT_EQ(y.rows(), 0);
    EXPECT_EQ(y.cols(), 11);
}

TEST(Getconsensus, OfCopiesIsTheFormInTheFirstSpecimensOrientation) {
    const rt::Matrix x = copies_sample();
    const core::Consensus c = core::getconsensus(x);
    const rt::Matrix expected = prepared(x.row(0));
    EXPECT_TRUE(near(c.y.leftCols(10), expected.leftCols(10), 1e-14));
    // All shapes equal: the mean is already at unit size, so the cs slot is the mean cs.
    EXPECT_NEAR(c.y(0, 10), 11.5, 1e-12);
    for (rt::Index i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(c.xpt.row(i).leftCols(10), expected.leftCols(10), 1e-14));
        EXPECT_EQ(c.xpt(i, 10), x(i, 10));
    }
}

TEST(Getconsensus, OfOneSpecimenIsThatSpecimen) {
    const core::Consensus c = core::getconsensus(form);
    EXPECT_TRUE(near(c.y, prepared(form), 1e-14));
    EXPECT_TRUE(near(c.xpt, prepared(form), 1e-15));
}

TEST(Getconsensus, IsAFixedPointOfTheFit) {
    const rt::Matrix x = noisy_sample();
    const core::Consensus c = core::getconsensus(x);
    EXPECT_NEAR(core::centsize(c.y)(0, 0), 1, 1e-14);
    // Fitting the sample onto the result and averaging gives the result again.
    const rt::Matrix fitted = core::getpsup(x, c.y);
    rt::Matrix mean = fitted.colwise().mean();
    const double root = std::sqrt(mean.leftCols(10).squaredNorm());
    EXPECT_TRUE(near(mean.leftCols(10) / root, c.y.leftCols(10), 1e-5));
    // The cs slot is the mean cs over the size of the mean, which is below 1.
    EXPECT_GT(c.y(0, 10), 7.5);
    EXPECT_NEAR(c.y(0, 10), 7.5 / root, 1e-4);
}

TEST(Getconsensus, PoliciesDifferInStopAndRescaling) {
    const rt::Matrix x = noisy_sample();
    const core::Consensus standard = core::getconsensus(x);
    const core::Consensus coords = core::getconsensus(x, core::consensus_coordinates);
    const core::Consensus trad = core::getconsensus(x, core::consensus_traditional);
    EXPECT_TRUE(near(coords.y, standard.y, 1e-3));
    // Without rescaling the form is the plain column mean of the turned rows.
    rt::Matrix mean = rt::Matrix::Zero(1, 11);
    for (rt::Index i = 0; i < x.rows(); ++i) mean += trad.xpt.row(i);
    mean /= static_cast<double>(x.rows());
    EXPECT_TRUE(near(trad.y, mean, 1e-15));
    EXPECT_DOUBLE_EQ(trad.y(0, 10), 7.5);
    EXPECT_LT(core::centsize(trad.y)(0, 0), 1);
}

// The first pass of the iteration, by hand: every prepared row turned onto the
// first prepared row, their column mean (rescaled or not) and its change xd.
struct FirstPass {
    rt::Matrix xpt, mean;
    double xd = 0;
};

FirstPass first_pass(const rt::Matrix& x, bool rescale) {
    const rt::Matrix start = core::centerref(x.row(0));
    FirstPass p;
    p.xpt = core::getpsup(x, start);
    const rt::Index n = x.rows(), m = x.cols();
    p.mean = rt::Matrix(1, m);
    for (rt::Index j = 0; j < m; ++j) {
        double s = 0;
        for (rt::Index i = 0; i < n; ++i) s = s + p.xpt(i, j);
        p.mean(0, j) = s / static_cast<double>(n);
    }
    if (rescale) {
        double ss = 0;
        for (rt::Index j = 0; j < m - 1; ++j) ss = ss + p.mean(0, j) * p.mean(0, j);
        p.mean /= std::sqrt(ss);
    }
    for (rt::Index j = 0; j < m - 1; ++j) p.xd = p.xd + std::pow(p.mean(0, j) - start(0, j), 2);
    return p;
}

TEST(Getconsensus, CoordinateThresholdGrowsWithTheWidth) {
    // Shapes so close that the first pass changes the mean by an xd between
    // 2^-26 and 2^-26 * (m - 1) = 10 * 2^-26: the coordinate and traditional
    // tests stop after that pass; the standard test runs further passes.
    const rt::Matrix x = noisy_sample(0.005);
    const double unit = 1.4901161193847656e-08;
    for (bool rescale : {true, false}) {
        SCOPED_TRACE(rescale ? "coordinates" : "traditional");
        const FirstPass p = first_pass(x, rescale);
        ASSERT_GT(p.xd, unit);
        ASSERT_LT(p.xd, 10 * unit);
        const core::Consensus c =
            core::getconsensus(x, rescale ? core::consensus_coordinates : core::consensus_traditional);
        EXPECT_TRUE(near(c.xpt, p.xpt, 0));
        EXPECT_TRUE(near(c.y, p.mean, 0));
    }
    EXPECT_FALSE(near(core::getconsensus(x).xpt, first_pass(x, true).xpt, 1e-12));
}

TEST(Getconsensus, EmptySampleIsAnIndexError) { EXPECT_THROW(core::getconsensus(rt::Matrix(0, 11)), rt::Error); }

TEST(Getconsensus, CoincidentSpecimenEndsWithNaNNotALoop) {
    rt::Matrix x = copies_sample();
    x.row(2) = row({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3});
    const core::Consensus c = core::getconsensus(x);
    EXPECT_TRUE(std::isnan(c.y(0, 0)));
}

// Centring landmarks that all sit at 0.1 can leave a rounding residue; the size
// is measured about the centred row's own centroid, so the row still has no
// shape and comes out NaN rather than as a unit-size shape made of noise.
TEST(Getpsup, CoincidentLandmarksGiveNaNWhateverTheRoundingResidue) {
    const rt::Matrix ref = row({0, 0, 1, 0, 0, 1, 1});
    for (double at : {1.0, 0.1, 0.7}) {  // three 0.1s or 0.7s do not average back exactly
        SCOPED_TRACE(at);
        const rt::Matrix x = row({at, at, at, at, at, at, 3});
        const rt::Matrix y = core::getpsup(x, ref);
        for (rt::Index j = 0; j < 6; ++j) EXPECT_TRUE(std::isnan(y(0, j)));
        EXPECT_EQ(y(0, 6), 3);
    }
}

// A large sample is fitted in blocks of specimens on several threads; every
// specimen comes out exactly as when it is fitted alone, the last, partial
// block included (a block's specimens go through the vector registers' lanes,
// a lone row through the scalar steps).
TEST(Getpsup, LargeSampleIsFittedAsEachRowAlone) {
    rt::RandomStream rs;
    const rt::Matrix x = rs.randn(2500, 501);
    const rt::Matrix ref = prepared(x.row(7));
    const rt::Matrix y = core::getpsup(x, ref);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const rt::Matrix alone = core::getpsup(x.row(i), ref);
        ASSERT_TRUE(near(y.row(i), alone, 0)) << "row " << i;
    }
}

// Such clouds crawl towards their consensus for hundreds of sweeps (698 for
// these): the iteration goes on in the turns of the specimens alone and ends
// where the sweeps would have ended, to within the rule's own tolerance.
TEST(Getconsensus, UnrelatedCloudsEndWhereTheSweepsWould) {
    const rt::Matrix x = core_test::clouds(3, 2000);
    const struct {
        const char* name;
        core::ConsensusPolicy policy;
    } cases[] = {{"standard", core::consensus_standard}, {"without rescaling", {7.450580596923829e-10, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Consensus swept = core_test::swept_consensus(x, c.policy.tolerance, false, c.policy.rescale);
        const core::Consensus got = core::getconsensus(x, c.policy);
        EXPECT_TRUE(near(got.y, swept.y, 1e-8));
        EXPECT_TRUE(near(got.xpt, swept.xpt, 1e-8));
    }
}

// Only iterations that crawl far from their end change method: real samples
// shrink their change a hundredfold a sweep.
TEST(Getconsensus, OnlyACrawlingIterationGoesOnInTurns) {
    const double threshold = 7.450580596923829e-10;
    const struct {
        rt::Index n;
        int sweeps;
        double before, now;
        bool angles;
    } cases[] = {
        {3, 3, 6.6e-06, 6.2e-09, false},     // a real sample
        {3, 3, 1.87e-3, 1.84e-3, true},      // clouds
        {3, 2, 1.87e-3, 1.84e-3, false},     // too early to tell
        {3, 3, 1.2e-09, 1.0e-09, false},     // slow, but all but done
        {2000, 3, 1.87e-3, 1.84e-3, false},  // too many specimens for the products of every pair
        {600, 3, 1.87e-3, 1.84e-3, true},   {3, 3, 1e-3, 2e-3, true},  // growing
        {3, 3, 1e-3, std::nan(""), false},                             // not a number: the loop ends anyway
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::detail::angles_pay(c.n, c.sweeps, c.before, c.now, threshold), c.angles)
            << c.n << " " << c.sweeps << " " << c.before << " " << c.now;
}

}  // namespace
