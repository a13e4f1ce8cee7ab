/*
 * Checks the size and landmark checks in core/form_checks. core::first_row_without_size finds the
 * first row, numbered from 1, whose centroid size is not a positive finite number, and says why.
 * size_fault_text turns that reason into a sentence about a named subject. coincident_landmarks
 * finds two landmarks at one point, and one_shape tells whether rows differ by more than rounding.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/form_checks.hpp"
#include "core/tests/test_support.hpp"

using core_test::row;
using core_test::rows;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(FormChecks, FindsTheFirstSpecimenWithoutASizeAndWhy) {
    struct Case {
        const char* what;
        rt::Matrix bad;  // the third of three rows
        core::SizeFault fault;
    };
    // 1e-300 squared underflows to 0, so the size is 0 though the points differ. 5 + 1e-300 rounds
    // to 5, so those landmarks truly coincide. Three values of 1.7e308 overflow the sum taken for
    // the centroid.
    const Case cases[] = {
        {"every landmark at one point", row({2, 2, 2, 2, 2, 2, 1}), core::SizeFault::coincident},
        {"squared distances underflow", row({1e-300, 0, 2e-300, 0, 0, 3e-300, 1}), core::SizeFault::too_close},
        {"tiny offsets lost beside a large value", row({5, 5, 5 + 1e-300, 5, 5, 5, 1}), core::SizeFault::coincident},
        {"squared distances overflow", row({1e300, 0, -1e300, 0, 0, 1e300, 1}), core::SizeFault::too_large},
        {"the centroid's sum overflows", row({1.7e308, 1, 1.7e308, 1, 1.7e308, 1, 1}), core::SizeFault::too_large},
        {"NaN", row({0, 0, 1, nan, 0, 1, 1}), core::SizeFault::not_finite},
        {"Inf", row({0, 0, 1, 0, -inf, 1, 1}), core::SizeFault::not_finite},
    };
    // Two good rows come first, so each case must be reported as row 3, the first bad one.
    for (const Case& c : cases) {
        rt::Matrix x(3, 7);
        x.row(0) = row({0, 0, 1, 0, 0, 1, 1});
        x.row(1) = row({0, 0, 2, 0, 0, 2, 2});
        x.row(2) = c.bad;
        const auto f = core::first_row_without_size(x);
        ASSERT_TRUE(f.has_value()) << c.what;
        EXPECT_EQ(f->row, 3) << c.what;
        EXPECT_EQ(f->fault, c.fault) << c.what;
    }
}

TEST(FormChecks, SizesThatAreNumbersAboveZeroPass) {
    // Small and large but representable sizes, rows without cs, and a cs that
    // is not a number (the cs column takes no part in the size).
    EXPECT_FALSE(core::first_row_without_size(
        rows({{1e-150, 0, 2e-150, 0, 0, 3e-150, 1}, {1e150, 0, -1e150, 0, 0, 1e150, nan}, {0, 0, 1, 0, 0, 1, 0}})));
    // Six values are three landmarks with no cs.
    EXPECT_FALSE(core::first_row_without_size(rows({{0, 0, 1, 0, 0, 1}})));
    // An empty sample has no first bad row.
    EXPECT_FALSE(core::first_row_without_size(rt::Matrix(0, 7)));
}

TEST(FormChecks, TextsSayWhatIsWrongWithTheSubject) {
    EXPECT_EQ(core::size_fault_text(core::SizeFault::coincident, "specimen 3"),
              "specimen 3 has all its landmarks at one point, so its centroid size is 0");
    EXPECT_EQ(core::size_fault_text(core::SizeFault::too_close, "the reference form"),
              "the landmarks of the reference form lie too close together for its centroid size to be computed "
              "(it comes out as 0)");
    EXPECT_EQ(core::size_fault_text(core::SizeFault::too_large, "specimen 12"),
              "the coordinates of specimen 12 are too large for its centroid size to be computed (it exceeds the "
              "largest number)");
    EXPECT_EQ(core::size_fault_text(core::SizeFault::not_finite, "specimen 1"),
              "specimen 1 has coordinates that are not finite numbers");
}

TEST(FormChecks, CoincidentLandmarksLowestNumberFirst) {
    using Pair = std::pair<rt::Index, rt::Index>;
    // Results are landmark numbers from 1, lowest pair first. In {3,3, 1,1, 3,3, 1,1} both pairs
    // 1,3 and 2,4 meet and (1, 3) comes back. In {0,0, 4,4, 0,0, 0,0} three landmarks meet and (1,
    // 3) is chosen over (1, 4) and (3, 4).
    EXPECT_FALSE(core::coincident_landmarks(row({0, 0, 1, 0, 0, 1, 1})));
    EXPECT_EQ(core::coincident_landmarks(row({0, 0, 1, 0, 0, 0, 1, 0, 5})), Pair(1, 3));
    EXPECT_EQ(core::coincident_landmarks(row({1, 0, 0, 0, 2, 2, 0, 0, 1})), Pair(2, 4));
    EXPECT_EQ(core::coincident_landmarks(row({3, 3, 1, 1, 3, 3, 1, 1, 1})), Pair(1, 3));
    EXPECT_EQ(core::coincident_landmarks(row({0, 0, 4, 4, 0, 0, 0, 0, 1})), Pair(1, 3));
    // -0 and 0 are one point; a coordinate that is no number is not compared.
    EXPECT_EQ(core::coincident_landmarks(row({0, -0.0, 1, 1, 0, 0, 1})), Pair(1, 3));
    EXPECT_FALSE(core::coincident_landmarks(row({0, 0, nan, 0, 0, 0, 1})));
}

}  // namespace

namespace {

// Offsets of 1e-12 count as rounding, 0.001 does not, and a NaN coordinate makes the shapes
// differ.
TEST(FormChecks, OneShapeAllowsRoundingOnly) {
    EXPECT_TRUE(core::one_shape(rows({{0, 0, 1, 0, 0, 1, 1}, {0, 1e-12, 1, 0, -1e-12, 1, 2}})));
    EXPECT_FALSE(core::one_shape(rows({{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0, 1.001, 1}})));
    EXPECT_FALSE(core::one_shape(rows({{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, nan, 1, 1}})));
    // The cs column takes no part.
    EXPECT_TRUE(core::one_shape(rows({{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0, 1, 5}})));
}

}  // namespace
