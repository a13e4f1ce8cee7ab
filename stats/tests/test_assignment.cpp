// Assignment in the space of canonical scores: ordinal groups, Monte-Carlo
// distance ranges, nearest-mean assignment with the text of its distance file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/tests/test_support.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/linalg.hpp"
#include "runtime/random.hpp"
#include "stats/assignment.hpp"
#include "stats/register_routines.hpp"

namespace {

using core_test::column;
using core_test::near;
using core_test::row;
using core_test::rows;
using rt::Index;
using rt::Matrix;

// ---- ordinal groups and the Monte-Carlo distance table ------------------------

TEST(OrdinalGroups, NumberedByFirstAppearance) {
    // Codes are numbered by first appearance: 5 is 0, 2 is 1 and 9 is 2. Rows 5, 2, 5, 9, 2 map to
    // 0, 1, 0, 2, 1 with counts 2, 2, 1.
    const stats::OrdinalGroups g = stats::ordinal_groups(column({5, 2, 5, 9, 2}));
    EXPECT_EQ(g.codes, row({5, 2, 9}));
    EXPECT_EQ(g.of_row, (std::vector<Index>{0, 1, 0, 2, 1}));
    EXPECT_EQ(g.counts, (std::vector<Index>{2, 2, 1}));
    // NaN equals nothing, not even another NaN.
    EXPECT_EQ(stats::ordinal_groups(row({NAN, 1, NAN})).size(), 3);
}

// Reseeding before and after gives every test the same draws and leaves the default stream for
// later tests.
class DistanceRanges : public ::testing::Test {
protected:
    void SetUp() override { rt::random_stream().seed(rt::RandomStream::default_seed); }
    void TearDown() override { rt::random_stream().seed(rt::RandomStream::default_seed); }
};

TEST_F(DistanceRanges, OneRowPerGroupInOrderOfFirstAppearance) {
    // Code 5 spreads about ten times as far as code 2; code 9 has one member.
    const Matrix x = rows({{0, 0}, {0, 0}, {10, 0}, {3, 3}, {0.1, 0.1}, {-10, 5}, {0, 0.2}, {-5, -10}});
    const Matrix codes = column({5, 2, 5, 9, 2, 5, 2, 5});
    const Matrix d = stats::rangeCVADist(x, codes);
    // One row per group code and five columns per row.
    ASSERT_EQ(d.rows(), 3);
    ASSERT_EQ(d.cols(), 5);
    for (Index g = 0; g < 2; ++g) {
        EXPECT_LE(d(g, 0), d(g, 1));
        EXPECT_LE(d(g, 1), d(g, 2));
        EXPECT_GT(d(g, 3), 0);
    }
    // Column 4 grows with the spread, so code 5, about ten times wider, must exceed code 2 more
    // than tenfold.
    EXPECT_GT(d(0, 4), 10 * d(1, 4));
    // A single member has the zero covariance.
    EXPECT_EQ(d.row(2), Matrix::Zero(1, 5));
    // The same data again draws further numbers: another table.
    EXPECT_NE(stats::rangeCVADist(x, codes), d);
    // Seven rows against eight codes is a size error.
    EXPECT_THROW(stats::rangeCVADist(x.topRows(7), codes), rt::Error);
}

TEST_F(DistanceRanges, OneAxisGivesTheNormalQuantilesOfTheSpread) {
    // Variance 4 on the single axis.
    Matrix x(200, 1);
    // Values of plus and minus 2·sqrt(199/200) have mean 0 and squares summing to 796. 796 / 199
    // is a sample variance of exactly 4, so sd is 2.
    for (Index i = 0; i < 200; ++i) x(i, 0) = (i % 2 == 0 ? 2.0 : -2.0) * std::sqrt(199.0 / 200);
    const Matrix d = stats::rangeCVADist(x, Matrix::Ones(200, 1));
    const double sd = 2;
    // Tolerances allow for Monte-Carlo noise. Columns 0 to 2 should sit near the 95%, 99% and
    // 99.9% normal points, and column 4 near the mean absolute normal value.
    EXPECT_NEAR(d(0, 0), 1.96 * sd, 0.1 * sd);
    EXPECT_NEAR(d(0, 1), 2.576 * sd, 0.15 * sd);
    EXPECT_NEAR(d(0, 2), 3.29 * sd, 0.35 * sd);
    EXPECT_NEAR(d(0, 4), std::sqrt(2 / std::numbers::pi) * sd, 0.05 * sd);
}

TEST_F(DistanceRanges, DrawsPointByPointEigenvectorByEigenvector) {
    // One group whose covariance has two distinct eigenvalues, then one of a
    // single member (two eigenvectors of eigenvalue 0 still draw).
    const Matrix x = rows({{0, 0}, {4, 1}, {1, 3}, {-2, 0.5}, {7, 7}});
    const Matrix codes = column({1, 1, 1, 1, 2});
    const Matrix d = stats::rangeCVADist(x, codes);
    // The next draw after the call, used later to prove how many draws the call took.
    const double next = rt::random_stream().randn();

    rt::random_stream().seed(rt::RandomStream::default_seed);
    const rt::EigSym e = rt::eig_sym(rt::cov(x.topRows(4)));
    std::vector<double> dist(5000);
    for (double& di : dist) {
        Eigen::Vector2d t = Eigen::Vector2d::Zero();
        // The replay draws point by point: each point takes one normal draw per eigenvector,
        // scaled by the root of its eigenvalue.
        for (Index j = 0; j < 2; ++j) t += std::sqrt(e.values(j, 0)) * rt::random_stream().randn() * e.vectors.col(j);
        di = t.norm();
    }
    std::sort(dist.begin(), dist.end());
    // With 5000 sorted distances, index 4749 is the 95% point and index 4994 the 99.9% point.
    EXPECT_NEAR(d(0, 0), dist[4749], 1e-12);
    EXPECT_NEAR(d(0, 2), dist[4994], 1e-12);
    // Skips the single-member group's 2 × 5000 draws; the next draw must then match.
    for (int k = 0; k < 2 * 5000; ++k) rt::random_stream().randn();
    EXPECT_EQ(rt::random_stream().randn(), next);
}

TEST_F(DistanceRanges, RankDeficientGroupsGiveFiniteTables) {
    // Collinear scores: one eigenvalue is zero up to rounding, possibly below it.
    for (double slope : {3.0, 0.1, 7.3}) {
        Matrix x(4, 2);
        x << 0.1, 0.1 * slope, 0.2, 0.2 * slope, 0.7, 0.7 * slope, -0.4, -0.4 * slope;
        // Collinear rows may yield a slightly negative eigenvalue, and the table must still have
        // no NaN or infinity.
        EXPECT_TRUE(stats::rangeCVADist(x, Matrix::Ones(4, 1)).allFinite()) << slope;
    }
}

TEST(DistanceClass, TestedFromTheTopStrictlyGreater) {
    const Matrix table = rows({{1, 2, 3, 0.5, 0.8}, {10, 20, 30, 5, 8}});
    struct Case {
        double distance;
        Index group;
        const char* expected;
    };
    // Each distance is compared from the top with strictly greater. 1 is not above 1, so p>0.05. 2
    // is above 1 but not above 2, so 0.05>p>0.01. In group 2, 25 exceeds 20 but not 30.
    const Case cases[] = {{0.5, 1, "p>0.05"},    {1, 1, "p>0.05"},         {1.5, 1, "0.05>p>0.01"},
                          {2, 1, "0.05>p>0.01"}, {2.5, 1, "0.01>p>0.001"}, {3.5, 1, "p<0.001"},
                          {3.5, 2, "p>0.05"},    {25, 2, "0.01>p>0.001"}};
    for (const Case& c : cases) EXPECT_EQ(stats::distance_class(c.distance, table, c.group), c.expected) << c.distance;
    // Group numbers are 1-based and must exist in the table.
    EXPECT_THROW(stats::distance_class(1, table, 3), rt::Error);
    EXPECT_THROW(stats::distance_class(1, table, 0), rt::Error);
}

// ---- nearest-mean assignment --------------------------------------------------

TEST(Grpmean1, AssignsToTheNearestMeanAndCountsTheConfusionTable) {
    const stats::NearestMeans r = stats::grpmean1(column({0, 10, 0.5, 10.5}), column({3, 1, 3, 1}));
    EXPECT_EQ(r.symgroup, row({3, 1}));
    // Group 3 appears first, so it is ordinal 1. Each row reads specimen, code, ordinal of the
    // nearest mean and distance. Specimen 1 at 0 lies 0.25 from group 3's mean of 0.25.
    EXPECT_EQ(r.y, rows({{1, 3, 1, 0.25}, {2, 1, 2, 0.25}, {1, 3, 1, 0.25}, {2, 1, 2, 0.25}}));
    EXPECT_EQ(r.zmatrix, rows({{2, 0}, {0, 2}}));
    EXPECT_EQ(r.zmatrix2, rows({{1, 0}, {0, 1}}));
    EXPECT_FALSE(r.has_unknowns);

    // A misassigned specimen: group 7's third member lies nearest group 3.
    const stats::NearestMeans m =
        stats::grpmean1(rows({{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}}), column({7, 7, 3, 3, 7}));
    EXPECT_EQ(m.zmatrix, rows({{2, 1}, {0, 2}}));
    EXPECT_TRUE(near(m.zmatrix2, rows({{2.0 / 3, 1.0 / 3}, {0, 1}}), 1e-15));
    EXPECT_EQ(m.zmatrix.rowwise().sum(), column({3, 2}));
    EXPECT_THROW(stats::grpmean1(column({1, 2, 3}), column({1, 2})), rt::Error);
}

TEST(Grpmean1, TiesGoToTheLowerGroupAndUnknownsAreCountedApart) {
    // Means 0, 2 and 4; unknowns exactly between two of them.
    const Matrix x = column({-1, 1, 1, 3, 3, 5});
    const Matrix codes = column({1, 1, 2, 2, 3, 3});
    const stats::NearestMeans r = stats::grpmean1(x, codes, column({1, 3, 4.5}), column({8, 9, 8}));
    ASSERT_TRUE(r.has_unknowns);
    // 1 lies equally far from means 0 and 2 and goes to the lower group. 3 goes to group 2, and
    // 4.5 lies 0.5 from group 3's mean of 4.
    EXPECT_EQ(r.yunknown, rows({{8, 1, 1}, {9, 2, 1}, {8, 3, 0.5}}));
    EXPECT_EQ(r.zmunknown, row({1, 1, 1}));
    EXPECT_EQ(r.zmatrix.sum(), 6);  // the unknowns are not in the confusion table
    // Unknowns with two columns against one-column data are refused, and so is a count mismatch in
    // the next line.
    EXPECT_THROW(stats::grpmean1(x, codes, rows({{1, 2}}), column({1})), rt::Error);
    EXPECT_THROW(stats::grpmean1(x, codes, column({1, 2}), column({1})), rt::Error);
}

// The distance file's text, and the offer of it handed to the program.
class DistanceFile : public ::testing::Test {
protected:
    // Two groups: specimen 1 lies 0.5 and 1.25 from the means.
    static stats::NearestMeans assign(bool unknowns) {
        // The means are 0.5 and 1.25. Specimen 1 at 0 lies 0.5 and 1.25 from them, and dividing by
        // 2 and by 5 gives the other two blocks.
        const Matrix x = column({0, 1, 0.25, 2.25});
        const Matrix codes = column({1, 1, 2, 2});
        if (unknowns) return stats::grpmean1(x, codes, column({1.25}), column({4}));
        return stats::grpmean1(x, codes);
    }
};

// The expected text keeps its spaces before each newline.
const std::string header =
    "Original Specimens, followed by distances to group means, distances normalized by STDEV, and Distances "
    "Normalized by the Mean \nSpecimen \n";
const std::string known_lines =
    "1  0.500000  1.250000  -  0.250000  0.625000  -  0.100000  0.250000 \n"
    "2  0.500000  0.250000  -  0.250000  0.125000  -  0.100000  0.050000 \n"
    "3  0.250000  1.000000  -  0.125000  0.500000  -  0.050000  0.200000 \n"
    "4  1.750000  1.000000  -  0.875000  0.500000  -  0.350000  0.200000 \n";

TEST_F(DistanceFile, TheTextHoldsTheThreeBlocksAndTheUnknowns) {
    EXPECT_EQ(stats::distance_file_text(assign(false), row({2, 2}), row({5, 5})), header + known_lines);
    EXPECT_EQ(stats::distance_file_text(assign(true), row({2, 2}), row({5, 5})),
              header + known_lines +
                  "Unknown Specimens, followed by distances to group means \nSpecimen \n"
                  "1  0.750000  0.000000  -  0.375000  0.000000  -  0.150000  0.000000 \n");
    // One divisor for two groups is a size error.
    EXPECT_THROW(stats::distance_file_text(assign(false), row({2}), row({5, 5})), rt::Error);
}

// savereq hands the assignment to the program's offer once the divisors are
// checked; without it, or without an offer, the answer is "No".
TEST_F(DistanceFile, SavereqHandsTheAssignmentToTheOffer) {
    int offered = 0;
    const stats::DistanceFileOffer offer = [&](const stats::NearestMeans& r, const Matrix& dstd, const Matrix& dm) {
        ++offered;
        // The unknown at 1 with code 1 is nearest group 2's mean of 1, at distance 0.
        EXPECT_EQ(r.yunknown, rows({{1, 2, 0}}));
        EXPECT_EQ(dstd, row({1, 1}));
        EXPECT_EQ(dm, row({2, 2}));
    };
    const auto run = [&](bool savereq, const Matrix& dstd, const stats::DistanceFileOffer& o) {
        return stats::grpmean1(column({0, 1}), column({1, 2}), column({1}), column({1}), savereq, dstd, row({2, 2}), o);
    };
    run(true, row({1, 1}), offer);
    EXPECT_EQ(offered, 1);
    run(false, row({1, 1}), offer);
    run(true, row({1, 1}), {});
    EXPECT_EQ(offered, 1);
    // The divisors are checked before the offer, so a bad one throws without offering.
    EXPECT_THROW(run(true, row({1}), offer), rt::Error);
    EXPECT_EQ(offered, 1);
    // savereq zero needs no divisors.
    EXPECT_NO_THROW(run(false, Matrix(), offer));
}

TEST_F(DistanceFile, ByNameWithTheTableCountsAndOutputsOfTheUnknowns) {
    rt::Catalogue catalogue;
    int offered = 0;
    // Registered with no means callback and an offer that only counts its calls.
    stats::register_routines(catalogue, {},
                             [&](const stats::NearestMeans&, const Matrix&, const Matrix&) { ++offered; });
    const rt::FunctionEntry* e = catalogue.find("grpmean1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nin, 7);
    EXPECT_EQ(e->nout, 6);
    using rt::Value;
    // Two inputs and four outputs requested; output 4 is symgroup, the codes in order of first
    // appearance.
    const rt::List known = rt::call_entry(*e, 4, {Value(column({0, 10})), Value(column({4, 6}))});
    EXPECT_EQ(known[3].matrix(), row({4, 6}));
    const rt::List all = rt::call_entry(*e, 6,
                                        {Value(column({0, 10})), Value(column({4, 6})), Value(column({9})),
                                         Value(column({1})), Value(1), Value(row({1, 1})), Value(row({1, 1}))});
    // The unknown at 9 with code 1 lies 1 from group 2's mean of 10, and it is counted once under
    // group 2.
    EXPECT_EQ(all[4].matrix(), rows({{1, 2, 1}}));
    EXPECT_EQ(all[5].matrix(), row({0, 1}));
    EXPECT_EQ(offered, 1);
    // xun without xungroup is an unassigned-input error.
    EXPECT_THROW(rt::call_entry(*e, 6, {Value(column({0, 10})), Value(column({4, 6})), Value(column({9}))}), rt::Error);

    struct Row {
        const char* name;
        int nin, nout;
    };
    for (const Row& r : {Row{"getpwpca", 2, 1}, Row{"growvec3", 1, 1}, Row{"grpmean1", 7, 6}, Row{"manova1", 3, 3},
                         Row{"rangeCVADist", 2, 1}, Row{"scpcoeffpca", 3, 1}}) {
        const rt::FunctionEntry* f = catalogue.find(r.name);
        ASSERT_NE(f, nullptr) << r.name;
        EXPECT_EQ(f->nin, r.nin) << r.name;
        EXPECT_EQ(f->nout, r.nout) << r.name;
    }
    // These six beside the twenty routines of the two-group statistics, and nothing else.
    EXPECT_EQ(catalogue.names().size(), 26u);
}

}  // namespace
