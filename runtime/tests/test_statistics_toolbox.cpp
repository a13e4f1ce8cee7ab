// The statistics toolbox routines: distribution functions, variance, pairwise
// distances, grouping variables and group statistics, in C++ and by name.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "runtime/calls.hpp"
#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/grouping.hpp"
#include "runtime/pairwise_distances.hpp"
#include "runtime/statistics_routines.hpp"
#include "runtime/tests/test_support.hpp"

namespace {

using rt::List;
using rt::Matrix;
using rt::Value;
using rt_test::column;
using rt_test::row;
using rt_test::rows;

// Positive infinity, used for the ends of the distributions and for infinitely many degrees of
// freedom.
const double inf = HUGE_VAL;

// Expected values come from closed forms: the gamma cdf with shape 2 and scale 1 is 1-(1+x)e^-x,
// giving 1-3e^-2 at 2; shape 1 with scale 2 is exponential, 1-e^-1.5 at 3, the same as chi2cdf(3,
// 2); betacdf with (2, 1) is x^2, giving 0.09; betapdf with (2, 2) is 6x(1-x), giving 1.5; tinv
// with one degree of freedom is tan(pi(p-0.5)).
TEST(DistributionFunctions, KnownValues) {
    struct Case {
        const char* what;
        double got, expected;
    };
    const Case cases[] = {
        {"gamcdf(2, 2)", rt::gamcdf(2, 2), 1 - 3 * std::exp(-2.0)},
        {"gamcdf(3, 1, 2)", rt::gamcdf(3, 1, 2), 1 - std::exp(-1.5)},
        {"chi2cdf(3, 2)", rt::chi2cdf(3, 2), 1 - std::exp(-1.5)},
        {"betacdf(0.5, 2, 2)", rt::betacdf(0.5, 2, 2), 0.5},
        {"betacdf(0.3, 2, 1)", rt::betacdf(0.3, 2, 1), 0.09},
        {"betapdf(0.5, 2, 2)", rt::betapdf(0.5, 2, 2), 1.5},
        {"betapdf(0, 1, 3)", rt::betapdf(0, 1, 3), 3},
        {"betapdf(1, 2, 1)", rt::betapdf(1, 2, 1), 2},
        {"betainv(0.09, 2, 1)", rt::betainv(0.09, 2, 1), 0.3},
        {"tinv(0.975, 1)", rt::tinv(0.975, 1), std::tan(std::numbers::pi * 0.475)},
        {"tinv(0.975, 10)", rt::tinv(0.975, 10), 2.2281388519862744},
        {"tinv(0.5, 7)", rt::tinv(0.5, 7), 0},
        {"norminv(0.975)", rt::norminv(0.975), 1.959963984540054},
        {"norminv(0.5, 3, 2)", rt::norminv(0.5, 3, 2), 3},
        {"norminv(0.025, 1, 2)", rt::norminv(0.025, 1, 2), 1 - 2 * 1.959963984540054},
    };
    // The tolerance is 1e-12 absolute for expected values up to 1 in size and relative above that,
    // so 2.228 is allowed about 2.2e-12.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-12 * std::max(1.0, std::abs(c.expected))) << c.what;
    // The inverse undoes the distribution function.
    for (double x : {0.01, 0.2, 0.7, 0.99}) EXPECT_NEAR(rt::betainv(rt::betacdf(x, 2.5, 0.7), 2.5, 0.7), x, 1e-12);
}

// Outside the support the cdfs give exactly 0 or 1; parameters out of range, a probability outside
// [0, 1] or a NaN input give NaN rather than throwing.
TEST(DistributionFunctions, EndsAndInvalidParameters) {
    EXPECT_EQ(rt::gamcdf(-1, 2), 0.0);
    EXPECT_EQ(rt::gamcdf(inf, 2), 1.0);
    EXPECT_EQ(rt::betacdf(-0.5, 2, 2), 0.0);
    EXPECT_EQ(rt::betacdf(1.5, 2, 2), 1.0);
    // At 0 the beta density is infinite when the first parameter is below 1 and zero when it is
    // above 1.
    EXPECT_EQ(rt::betapdf(0, 0.5, 1), inf);
    EXPECT_EQ(rt::betapdf(0, 2, 1), 0.0);
    EXPECT_EQ(rt::betapdf(1.2, 2, 2), 0.0);
    EXPECT_EQ(rt::betainv(0, 2, 3), 0.0);
    EXPECT_EQ(rt::betainv(1, 2, 3), 1.0);
    EXPECT_EQ(rt::tinv(0, 3), -inf);
    EXPECT_EQ(rt::tinv(1, 3), inf);
    // With infinite degrees of freedom tinv gives the normal quantile.
    EXPECT_NEAR(rt::tinv(0.975, inf), 1.959963984540054, 1e-12);
    EXPECT_EQ(rt::norminv(0), -inf);
    EXPECT_EQ(rt::norminv(1), inf);
    const double invalid[] = {rt::gamcdf(1, 0),       rt::gamcdf(1, 2, -1),   rt::betacdf(0.5, -1, 2),
                              rt::betapdf(0.5, 2, 0), rt::betainv(1.5, 2, 2), rt::betainv(0.5, 2, NAN),
                              rt::tinv(0.5, 0),       rt::tinv(-0.1, 3),      rt::norminv(0.5, 0, 0),
                              rt::norminv(2),         rt::gamcdf(NAN, 2)};
    for (double v : invalid) EXPECT_TRUE(std::isnan(v));
}

// Registers the statistics routines into a catalogue of its own and calls them by name through
// call_entry; an unregistered name throws logic_error, so a misspelt name fails the test instead
// of passing as an expected rt::Error.
class StatisticsByName : public ::testing::Test {
protected:
    StatisticsByName() { rt::register_statistics_routines(catalogue_); }
    List call(const std::string& name, int nargout, const List& args) {
        const rt::FunctionEntry* e = catalogue_.find(name);
        if (!e) throw std::logic_error("not registered: " + name);
        return rt::call_entry(*e, nargout, args);
    }
    rt::Catalogue catalogue_;
};

// Each row gives a routine's declared input and output counts and how many local functions it
// carries.
TEST_F(StatisticsByName, EveryRoutineWithItsCounts) {
    struct Row {
        const char* name;
        int nin, nout;
        int locals;
    };
    const Row table[] = {{"fcdf", 3, 1, 0},       {"chi2cdf", 2, 1, 0},
                         {"gamcdf", 3, 1, 0},     {"betacdf", 3, 1, 0},
                         {"betapdf", 3, 1, 0},    {"betainv", 3, 1, 0},
                         {"tinv", 2, 1, 0},       {"norminv", 3, 1, 0},
                         {"distchck", -2, -2, 0}, {"var", 3, 1, 0},
                         {"pdist", 3, 1, 0},      {"squareform", 2, 1, 0},
                         {"grp2idx", 1, 2, 1},    {"stats/private/mgrp2idx", 3, 3, 0}};
    // The count check means a routine registered beyond these fourteen fails the test, so adding
    // one needs a new row.
    EXPECT_EQ(catalogue_.names().size(), std::size(table));
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const rt::FunctionEntry* e = catalogue_.find(r.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nin, r.nin);
        EXPECT_EQ(e->nout, r.nout);
        // Every entry carries a locals table, even when it holds no functions.
        ASSERT_NE(e->locals, nullptr);
        EXPECT_EQ(e->locals->count, r.locals);
    }
    EXPECT_EQ(catalogue_.find("grp2idx")->locals->entries[0].name, "uniquep");
}

// chi2cdf with 2 degrees of freedom is 1-exp(-x/2), applied to each entry, and the result keeps
// the 2x2 shape.
TEST_F(StatisticsByName, DistributionFunctionsWorkElementByElement) {
    const Matrix x = rows({{1, 2}, {3, 4}});
    const Matrix p = call("chi2cdf", 1, {Value(x), Value(2)})[0].matrix();
    ASSERT_EQ(p.rows(), 2);
    ASSERT_EQ(p.cols(), 2);
    for (rt::Index i = 0; i < 4; ++i) EXPECT_NEAR(p(i), 1 - std::exp(-x(i) / 2), 1e-14);
    // Parameters may vary with the values; a single number stands for all.
    const Matrix t = call("tinv", 1, {Value(0.975), Value(row({1, 10}))})[0].matrix();
    EXPECT_NEAR(t(0, 1), 2.2281388519862744, 1e-12);
    EXPECT_NEAR(call("gamcdf", 1, {Value(2), Value(2)})[0].scalar(), 1 - 3 * std::exp(-2.0), 1e-14);
    EXPECT_NEAR(call("norminv", 1, {Value(0.975)})[0].scalar(), 1.959963984540054, 1e-14);
    // F with (2, 2) degrees of freedom has cdf x/(1+x), which is 0.5 at 1.
    EXPECT_NEAR(call("fcdf", 1, {Value(1), Value(2), Value(2)})[0].scalar(), 0.5, 1e-14);
    // A 1x2 and a 1x3 argument cannot be matched, and the error text is checked exactly.
    try {
        call("betacdf", 1, {Value(row({0.1, 0.2})), Value(row({1, 2, 3})), Value(1)});
        FAIL() << "sizes that do not match were accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Requires non-scalar arguments to match in size.");
    }
}

// The first output is a mismatch flag and the rest are the arguments expanded to the common size:
// the scalar 5 becomes {5, 5, 5}, and mismatched sizes set the flag to 1.
TEST_F(StatisticsByName, DistchckExpandsSingleNumbersOrReportsAMismatch) {
    List ok = call("distchck", 3, {Value(2), Value(row({1, 2, 3})), Value(5)});
    ASSERT_EQ(ok.size(), 3u);
    EXPECT_EQ(ok[0].scalar(), 0);
    EXPECT_EQ(ok[1].matrix(), row({1, 2, 3}));
    EXPECT_EQ(ok[2].matrix(), row({5, 5, 5}));
    List bad = call("distchck", 3, {Value(2), Value(row({1, 2, 3})), Value(row({1, 2}))});
    EXPECT_EQ(bad[0].scalar(), 1);
}

// By default var divides by n-1: for {1, 2, 3, 4} the mean is 2.5 and the squared deviations sum
// to 5, giving 5/3. A weight of 1 divides by n instead, giving 5/4 = 1.25. A matrix is taken
// column by column: {1, 3, 5} gives 4 and {2, 6, 10} gives 16.
TEST_F(StatisticsByName, Variance) {
    EXPECT_NEAR(rt::var(row({1, 2, 3, 4}))(0, 0), 5.0 / 3, 1e-15);
    EXPECT_NEAR(rt::var(column({1, 2, 3, 4}), 1)(0, 0), 1.25, 1e-15);
    EXPECT_EQ(rt::var(rt::scalar(5))(0, 0), 0.0);
    const Matrix x = rows({{1, 2}, {3, 6}, {5, 10}});
    EXPECT_EQ(rt::var(x), row({4, 16}));
    // An empty weight keeps the default, and dimension 2 works along rows: {1, 2} gives 0.5, {3,
    // 6} gives 4.5 and {5, 10} gives 12.5.
    EXPECT_EQ(call("var", 1, {Value(x), Value(Matrix(0, 0)), Value(2)})[0].matrix(), column({0.5, 4.5, 12.5}));
    // Along dimension 1 each column of a row vector has one value, so each variance is 0.
    EXPECT_EQ(call("var", 1, {Value(row({1, 3})), Value(0), Value(1)})[0].matrix(), row({0, 0}));
    EXPECT_THROW(rt::var(x, 0.5), rt::Error);
}

// pdist lists pairs in the order (1,2), (1,3), (2,3), giving 5, 10, 5; squareform converts either
// way, and a vector of length 2 is refused because no point count gives two pairs.
TEST_F(StatisticsByName, PairwiseDistancesAndTheirSquareForm) {
    const Matrix x = rows({{0, 0}, {3, 4}, {6, 8}});
    EXPECT_EQ(rt::pdist(x), row({5, 10, 5}));
    const Matrix square = rows({{0, 5, 10}, {5, 0, 5}, {10, 5, 0}});
    EXPECT_EQ(rt::squareform(row({5, 10, 5})), square);
    EXPECT_EQ(rt::squareform(column({5, 10, 5})), square);
    EXPECT_EQ(rt::squareform(square), row({5, 10, 5}));
    // An empty input gives a 1x1 zero matrix and a scalar gives the 2x2 square; "tovector" forces
    // a 1x1 zero back into an empty vector.
    EXPECT_EQ(rt::squareform(Matrix(0, 0)), Matrix::Zero(1, 1));
    EXPECT_EQ(rt::squareform(rt::scalar(4)), rows({{0, 4}, {4, 0}}));
    EXPECT_EQ(rt::squareform(Matrix::Zero(1, 1), "tovector").size(), 0);
    EXPECT_THROW(rt::squareform(row({1, 2})), rt::Error);
    // A square with a nonzero diagonal is refused.
    EXPECT_THROW(rt::squareform(rows({{1, 2}, {2, 0}})), rt::Error);
    // A single point has no pairs, so the result is empty.
    EXPECT_EQ(rt::pdist(row({1, 2})).size(), 0);

    // Standardised: each column divided by its scale; Mahalanobis with the
    // identity is Euclidean.
    EXPECT_NEAR(rt::pdist(x, "seuclidean", row({3, 4}))(0, 0), std::sqrt(2.0), 1e-15);
    // The default scales are the column standard deviations, 3 for {0, 3, 6} and 4 for {0, 4, 8};
    // entry (0, 1) is the pair (1,3), whose difference (6, 8) scales to (2, 2), giving sqrt(8).
    const Matrix s = rt::pdist(x, "seuclidean");  // standard deviations 3 and 4
    EXPECT_NEAR(s(0, 1), std::sqrt(8.0), 1e-14);
    EXPECT_NEAR(rt::pdist(x, "mahalanobis", Matrix::Identity(2, 2))(0, 2), 5, 1e-14);
    const Matrix y = rows({{0, 0}, {1, 0}, {0, 2}, {1, 1}});
    const Matrix c = rt::cov(y);
    // Without a matrix, pdist uses the data's own covariance; entry (0, 1) is the pair of the
    // first and third rows, hence row 0 minus row 2.
    const Matrix md = rt::pdist(y, "mahalanobis");
    const Eigen::Vector2d d = (y.row(0) - y.row(2)).transpose();
    EXPECT_NEAR(md(0, 1), std::sqrt(d.dot(c.inverse() * d)), 1e-12);
    EXPECT_THROW(rt::pdist(x, "chebychev"), rt::Error);

    EXPECT_EQ(call("pdist", 1, {Value(x)})[0].matrix(), row({5, 10, 5}));
    EXPECT_EQ(call("squareform", 1, {Value(square), Value("tovector")})[0].matrix(), row({5, 10, 5}));
}

// Numeric codes are numbered by sorted value, so 1, 2 and 3 keep their numbers and NaN stays
// missing; names sort by number, so -2 comes before 0.5.
TEST_F(StatisticsByName, GroupNumbersFromCodesAndTexts) {
    const rt::GroupIndex g = rt::grp2idx(row({3, 1, 3, NAN, 2}));
    EXPECT_EQ(g.index(0, 0), 3);
    EXPECT_EQ(g.index(1, 0), 1);
    EXPECT_EQ(g.index(2, 0), 3);
    EXPECT_TRUE(std::isnan(g.index(3, 0)));
    EXPECT_EQ(g.index(4, 0), 2);
    EXPECT_EQ(g.names, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rt::grp2idx(row({0.5, -2})).names, (std::vector<std::string>{"-2", "0.5"}));

    // Texts keep the order of first appearance; an empty text is missing.
    List names = call("grp2idx", 2, {Value(List{Value("b"), Value("a"), Value(""), Value("b")})})[1].list();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text(), "b");
    const Matrix idx = call("grp2idx", 1, {Value(List{Value("b"), Value("a"), Value(""), Value("b")})})[0].matrix();
    EXPECT_EQ(idx(0, 0), 1);
    EXPECT_EQ(idx(1, 0), 2);
    EXPECT_TRUE(std::isnan(idx(2, 0)));
    EXPECT_EQ(idx(3, 0), 1);

    // uniquep returns the distinct values in order of first appearance, the 1-based position where
    // each first appears, and for each input the number of its value.
    const rt::UniqueInOrder u = rt::uniquep({"z", "a", "z", "m"});
    EXPECT_EQ(u.values, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(u.first, column({1, 2, 4}));
    EXPECT_EQ(u.index, column({1, 2, 1, 3}));
    // LocalScope makes grp2idx's local functions visible to feval, so "uniquep" resolves by name
    // while the scope lives.
    rt::LocalScope scope(catalogue_.find("grp2idx")->locals);
    List viaLocal = rt::feval("uniquep", 3, {Value(List{Value("z"), Value("a"), Value("z")})});
    EXPECT_EQ(viaLocal[2].matrix(), column({1, 2, 1}));

    // A grouping variable must be a vector, so a 2x2 matrix is refused.
    EXPECT_THROW(rt::grp2idx(rows({{1, 2}, {3, 4}})), rt::Error);
}

TEST_F(StatisticsByName, GroupsOfSeveralVariables) {
    // The pairs (1,5), (1,6), (2,5), (2,5) and (2,NaN) give groups 1, 2, 3, 3 and a missing group;
    // each label joins the values with a newline.
    const Value two(List{Value(row({1, 1, 2, 2, 2})), Value(row({5, 6, 5, 5, NAN}))});
    const rt::MultiGroupIndex g = rt::mgrp2idx(two, 5);
    EXPECT_EQ(g.index.topRows(4), column({1, 2, 3, 3}));
    EXPECT_TRUE(std::isnan(g.index(4, 0)));
    EXPECT_EQ(g.labels, (std::vector<std::string>{"1\n5", "1\n6", "2\n5"}));
    EXPECT_EQ(g.names[1], (std::vector<std::string>{"1", "6"}));

    List by_name = call("stats/private/mgrp2idx", 3, {Value(row({4, 4, 7})), Value(3), Value(",")});
    EXPECT_EQ(by_name[0].matrix(), column({1, 1, 2}));
    EXPECT_EQ(by_name[1].list()[1].text(), "7");

    // An empty grouping puts all 3 rows into a single group labelled "1".
    const rt::MultiGroupIndex none = rt::mgrp2idx(Value(Matrix(0, 0)), 3);
    EXPECT_EQ(none.index, column({1, 1, 1}));
    EXPECT_EQ(none.labels, (std::vector<std::string>{"1"}));
    // Two group values for 3 rows is refused.
    EXPECT_THROW(rt::mgrp2idx(Value(row({1, 2})), 3), rt::Error);
}

// The row with a NaN group is left out. Group 1 holds {1,2} and {3,4}: means {2, 3}, standard
// deviation sqrt(2) per column, so standard errors 1. Group 2 holds {5,6} and {7,9}: the second
// column differs by 3, so its standard error is 1.5.
TEST_F(StatisticsByName, GroupMeansStandardErrorsAndCounts) {
    const Matrix x = rows({{1, 2}, {5, 6}, {3, 4}, {7, 9}, {100, 100}});
    const rt::GroupStatistics s = rt::grpstats(x, Value(row({1, 2, 1, 2, NAN})));
    EXPECT_EQ(s.means, rows({{2, 3}, {6, 7.5}}));
    EXPECT_TRUE(s.sem.isApprox(rows({{1, 1}, {1, 1.5}}), 1e-15));
    EXPECT_EQ(s.counts, rows({{2, 2}, {2, 2}}));
    EXPECT_EQ(s.names, (std::vector<std::string>{"1", "2"}));
    // A row vector is one column; one member has no spread.
    const rt::GroupStatistics r = rt::grpstats(row({1, 3, 8}), Value(row({1, 1, 2})));
    EXPECT_EQ(r.means, column({2, 8}));
    EXPECT_EQ(r.sem(1, 0), 0);
}

}  // namespace
