// Bootstrap ranges of the distance between the means of two samples.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"
#include "stats/bootstrap_ranges.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"

namespace {

using rt::Matrix;

Matrix copies(const Matrix& form, int n) {
    Matrix x(n, form.cols());
    for (int i = 0; i < n; ++i) x.row(i) = form;
    return x;
}

const Matrix& form_a() {
    static const Matrix a{{0, 0, 1, 0, 1.1, 0.9, 0.1, 1.2, 2}};
    return a;
}
const Matrix& form_b() {
    static const Matrix b{{0, 0, 1, 0, 1.4, 1.2, -0.1, 1.0, 3}};
    return b;
}

class BootstrapRanges : public ::testing::Test {
protected:
    void TearDown() override { rt::random_stream().clear_injected(); }

    // Every pair of means a bootstrap shows, in the order shown.
    stats::ReplicateMeans recorder() {
        return [this](const Matrix& bmean1, const Matrix& bmean2) { shown_.push_back({bmean1, bmean2}); };
    }
    std::vector<std::pair<Matrix, Matrix>> shown_;
};

TEST(BootstrapSummary, PercentilePositionsOfTheSortedDistances) {
    struct Case {
        int n;
        double lower, upper, low22, high78;
    };
    const Case cases[] = {{100, 2, 97, 22, 78},
                          {400, 10, 390, 88, 312},
                          {900, 22, 877, 198, 702},
                          {1600, 40, 1560, 352, 1248},
                          {2500, 62, 2437, 550, 1950}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The values 1..N in a scrambled order: element = its rank.
        Matrix d(1, c.n);
        for (int i = 0; i < c.n; ++i) d(0, i) = static_cast<double>((i * 37) % c.n + 1);
        const Matrix y = stats::detail::bootstrap_summary(d, 0.05);
        ASSERT_EQ(y.cols(), 5);
        EXPECT_EQ(y(0, 0), c.lower);
        EXPECT_EQ(y(0, 1), c.upper);
        EXPECT_EQ(y(0, 2), c.low22);
        EXPECT_EQ(y(0, 3), c.high78);
        EXPECT_NEAR(y(0, 4), std::sqrt(c.n * (c.n + 1.0) / 12.0), 1e-9);
    }
    EXPECT_THROW(stats::detail::bootstrap_summary(Matrix::Ones(1, 39), 0.05), rt::Error);
}

TEST_F(BootstrapRanges, SbrRangeDrawsGroupByGroupAndShowsEveryReplicatesMeans) {
    // Group 1: two copies of one form; group 2: that form and one whose first
    // x is 2 larger. Distance of a replicate = the share of the shifted row
    // drawn into group 2 (0, 1 or 2).
    const Matrix data1{{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0, 1, 1}};
    const Matrix data2{{0, 0, 1, 0, 0, 1, 1}, {2, 0, 1, 0, 0, 1, 1}};
    std::vector<double> draws;
    for (int i = 0; i < 40; ++i) {
        const int shifted = i < 10 ? 0 : (i < 30 ? 1 : 2);
        draws.insert(draws.end(), {0.9, 0.9});  // group 1
        draws.push_back(shifted >= 1 ? 0.9 : 0.1);
        draws.push_back(shifted == 2 ? 0.9 : 0.1);
    }
    rt::random_stream().inject_uniform(draws);
    rt::random_stream().inject_uniform({0.5});
    const Matrix y = stats::sbrdistbootshow(data1, data2, 40, 0.05, recorder());
    EXPECT_EQ(rt::random_stream().rand(), 0.5);  // exactly 40 x (2 + 2) draws used
    ASSERT_EQ(y.cols(), 5);
    EXPECT_EQ(y(0, 0), 0);  // p(1)
    EXPECT_EQ(y(0, 1), 2);  // p(39)
    EXPECT_EQ(y(0, 2), 0);  // p(8)
    EXPECT_EQ(y(0, 3), 2);  // p(32)
    EXPECT_NEAR(y(0, 4), std::sqrt(20.0 / 39.0), 1e-12);

    // Both means of every replicate, group 1 first: the plain column means of
    // the resampled rows.
    ASSERT_EQ(shown_.size(), 40u);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const double shifted = i < 10 ? 0 : (i < 30 ? 1 : 2);
        EXPECT_EQ(shown_[i].first, data1.row(0)) << i;
        EXPECT_EQ(shown_[i].second, (Matrix{{shifted, 0, 1, 0, 0, 1, 1}})) << i;
    }
}

TEST_F(BootstrapRanges, CopiesOfOneFormPerGroupGiveOneDistance) {
    const Matrix g1 = copies(form_a(), 4), g2 = copies(form_b(), 3);
    rt::random_stream().seed(3);

    const Matrix full = stats::pdistbootfull(g1, g2, 50, 0.05);
    const double dfull = stats::fpdist(form_a(), form_b()).distance;
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(full(0, e), dfull, 1e-6);
    EXPECT_NEAR(full(0, 4), 0, 1e-6);

    const Matrix partial = stats::pdistbootshow2(g1, g2, 50, 0.05);
    const double dpartial = stats::pdisthds2(stats::getconsensuspca(g1).y, stats::getconsensuspca(g2).y)(0, 0);
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(partial(0, e), dpartial, 1e-6);

    const Matrix same = stats::pdistbootshow2(g1, copies(form_a(), 5), 50, 0.05);
    for (int e = 0; e < 5; ++e) EXPECT_NEAR(same(0, e), 0, 1e-6);
    rt::random_stream().seed(rt::RandomStream::default_seed);
}

TEST_F(BootstrapRanges, TwoPairsGiveTheRangeOfThePerReplicateDifference) {
    const Matrix g1 = copies(form_a(), 3), g2 = copies(form_b(), 2);
    const double d12 = stats::pdisthds2(stats::getconsensuspca(g1).y, stats::getconsensuspca(g2).y)(0, 0);
    // Pair 3-4: group 4 mixes both forms, so its distance varies with the draws.
    const Matrix g3 = copies(form_a(), 2);
    Matrix g4(2, 9);
    g4 << form_a(), form_b();
    std::vector<double> draws;
    for (int i = 0; i < 40; ++i) {
        draws.insert(draws.end(), {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});  // groups 1, 2, 3
        draws.insert(draws.end(), {i < 20 ? 0.2 : 0.7, 0.2});            // group 4
    }
    rt::random_stream().inject_uniform(draws);
    rt::random_stream().inject_uniform({0.25});
    rt::console().set_echo_enabled(true);
    rt::console().start_capture();
    const Matrix y = stats::pdistbootshow3(g1, g2, g3, g4, 40, 0.05);
    const std::string echoed = rt::console().take_captured();
    rt::console().stop_capture();
    rt::console().set_echo_enabled(false);
    EXPECT_EQ(rt::random_stream().rand(), 0.25);

    // Replicates 1-20 draw form A twice into group 4 (distance 0), 21-40 one B.
    const double d34 = stats::pdisthds2(stats::getconsensuspca(g3).y, stats::getconsensuspca(g4).y)(0, 0);
    ASSERT_EQ(y.cols(), 10);
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(y(0, e), d12, 1e-6);
    EXPECT_NEAR(y(0, 4), 0, 1e-6);
    EXPECT_NEAR(y(0, 5), d12 - d34, 1e-5);  // differences: 20 of d12 - d34, 20 of d12
    EXPECT_NEAR(y(0, 6), d12, 1e-6);
    EXPECT_NEAR(y(0, 7), 0, 1e-6);
    EXPECT_NEAR(y(0, 8), d34, 1e-5);
    EXPECT_GT(y(0, 9), 0);
    // The largest difference is echoed first, then the smallest.
    const auto first = echoed.find("ans =");
    const auto second = echoed.find("ans =", first + 1);
    ASSERT_NE(second, std::string::npos) << echoed;
    EXPECT_NEAR(std::stod(echoed.substr(first + 5)), d12, 1e-4);
    EXPECT_NEAR(std::stod(echoed.substr(second + 5)), d12 - d34, 1e-5);
}

TEST_F(BootstrapRanges, TooFewReplicatesRunThenFailOnTheIndex) {
    const Matrix data{{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0.1, 1, 1}};
    rt::random_stream().inject_uniform(std::vector<double>(39 * 4, 0.5));
    rt::random_stream().inject_uniform({0.75});
    EXPECT_THROW(stats::sbrdistbootshow(data, data, 39, 0.05, recorder()), rt::Error);
    EXPECT_EQ(rt::random_stream().rand(), 0.75);
    EXPECT_EQ(shown_.size(), 39u);  // every replicate ran and was shown
    EXPECT_THROW(stats::pdistbootshow2(data, data, 0, 0.05), rt::Error);
}

}  // namespace
