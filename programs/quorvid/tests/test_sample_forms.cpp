// Ruler rescaling, unit-size rows, the mean and reference forms by mean type,
// and the labels of the labelled save.
#include <gtest/gtest.h>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/tests/test_support.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "runtime/error.hpp"
#include "stats/consensus.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using namespace quorvid;

// The 2 x 16 matrix holds two specimens of eight landmarks as x,y pairs, so the ruler landmarks 3
// and 6 sit in columns 4,5 and 10,11. In row 1 they lie at (0,0) and (2,0), 2 units apart; in row
// 2 at (0,0) and (0,4), 4 apart. A ruler length of 10 then scales row 1 by 10/2 = 5 and row 2 by
// 10/4 = 2.5.
TEST(RescaleByRuler, RulerLandmarksRemovedAndRowsScaled) {
    // Eight landmarks; the ruler is 3 and 6, 2 units long in row 1, 4 in row 2.
    rt::Matrix x(2, 16);
    // Each entry starts as its 1-based column number, so after the ruler columns are dropped each
    // kept value still shows which column it came from.
    for (int j = 0; j < 16; ++j) x(0, j) = x(1, j) = j + 1;
    x(0, 4) = 0, x(0, 5) = 0, x(0, 10) = 2, x(0, 11) = 0;
    x(1, 4) = 0, x(1, 5) = 0, x(1, 10) = 0, x(1, 11) = 4;
    const rt::Matrix y = rescale_by_ruler(x, 3, 6, 10);
    ASSERT_EQ(y.cols(), 12);
    // The 1-based columns 5, 6, 11 and 12 (landmarks 3 and 6) are gone, leaving 12 of the 16.
    const int kept[] = {1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16};
    for (int j = 0; j < 12; ++j) {
        EXPECT_DOUBLE_EQ(y(0, j), kept[j] * 10.0 / 2);
        EXPECT_DOUBLE_EQ(y(1, j), kept[j] * 10.0 / 4);
    }
    // The two ruler landmarks may be given in either order and give the same result.
    EXPECT_TRUE(near(rescale_by_ruler(x, 6, 3, 10), y, 0));
    // A ruler from a landmark to itself is refused, as is landmark 9 of an eight-landmark form.
    EXPECT_THROW(rescale_by_ruler(x, 3, 3, 10), rt::Error);
    EXPECT_THROW(rescale_by_ruler(x, 3, 9, 10), rt::Error);
}

// The first row is the triangle (0,0), (3,0), (0,4); the result keeps six coordinates at unit
// centroid size and adds the input's centroid size as a seventh column.
TEST(UnitSizeRows, EachRowAtUnitSizeWithItsSize) {
    const rt::Matrix x = rows({{0, 0, 3, 0, 0, 4}, {1, 1, 2, 2, 3, 1}});
    const rt::Matrix y = unit_size_rows(x);
    const rt::Matrix cs = core::centsize(x);
    EXPECT_TRUE(near(y.col(6), cs.col(0), 0));
    EXPECT_TRUE(near(core::centsize(y.leftCols(6)), rt::Matrix::Ones(2, 1), 1e-15));
}

class Forms : public ::testing::Test {
protected:
    // Sizes 3, 1, 4, 2 in the last column.
    rt::Matrix data = rows(
        {{0, 0, 1, 0, 0.5, 1, 3}, {0, 0, 1, 0, 0.6, 1.1, 1}, {0, 0, 1, 0, 0.4, 0.9, 4}, {0, 0, 1, 0, 0.5, 1.2, 2}});
    // The sizes 3, 1, 4, 2 sort upward to the data rows 1, 3, 0, 2, so topRows(k) of sdata are the
    // k smallest specimens.
    rt::Matrix sdata = sortsize(data);
    rt::Matrix user = row({1, 2, 3, 4, 5, 6, 7});
};

// Each selection is {mean type, count, user form}; the count is read only for smallest and
// largest, and the pointer only for the user form.
TEST_F(Forms, MeanOfAllSmallestLargestOrTheUserForm) {
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_all, 0, nullptr}), rt::column_mean(data), 0));
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_smallest, 2, nullptr}),
                     rt::column_mean(rows({{0, 0, 1, 0, 0.6, 1.1, 1}, {0, 0, 1, 0, 0.5, 1.2, 2}})), 0));
    // The n largest are exactly n specimens; n = m is the whole sample.
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_largest, 2, nullptr}),
                     rt::column_mean(rows({{0, 0, 1, 0, 0.5, 1, 3}, {0, 0, 1, 0, 0.4, 0.9, 4}})), 0));
    // The single largest specimen is row 2, of size 4, so its mean is that row itself.
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_largest, 1, nullptr}), data.row(2), 0));
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_largest, 4, nullptr}), rt::column_mean(sdata), 0));
    EXPECT_TRUE(near(mean_form(data, sdata, {mean_user, 0, &user}), user, 0));
}

// With m = 4 specimens, a count must be a whole number from 1 to 4: zero, 5, 1.5 and -1 each fall
// outside.
TEST_F(Forms, SelectionsOutsideTheSample) {
    for (double n : {0.0, 5.0, 1.5, -1.0}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(mean_form(data, sdata, {mean_smallest, n, nullptr}), rt::Error);
        EXPECT_THROW(mean_form(data, sdata, {mean_largest, n, nullptr}), rt::Error);
    }
    try {
        selected_rows(data, sdata, {mean_largest, 5, nullptr});
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "The number of specimens for the mean must be a whole number from 1 to 4.");
    }
    // A user mean type with no form to point to is refused.
    EXPECT_THROW(mean_form(data, sdata, {mean_user, 0, nullptr}), rt::Error);
}

// The mean form is turned by prcbase with the given baseline landmarks and flag; the user form is
// returned untouched, whatever the baseline.
TEST_F(Forms, ReferenceFormsTurnedFromTheBaselineButNotTheUserForm) {
    EXPECT_TRUE(near(reference_form(data, sdata, {mean_all, 0, nullptr}, ConsensusKind::principal_axes, 1, 2, false),
                     prcbase(stats::getconsensuspca(data).y, 1, 2, false), 0));
    EXPECT_TRUE(near(reference_form(data, sdata, {mean_smallest, 3, nullptr}, ConsensusKind::coordinates, 1, 3, true),
                     prcbase(core::getconsensus(sdata.topRows(3), core::consensus_coordinates).y, 1, 3, true), 0));
    EXPECT_TRUE(
        near(reference_form(data, sdata, {mean_user, 0, &user}, ConsensusKind::coordinates, 1, 2, false), user, 0));
}

// One trailing CRLF, LF or CR is removed and the rest is kept as written, leading blanks included;
// a label made only of a line end becomes empty.
TEST(Labels, OwnLineEndRemoved) {
    const std::pair<std::string, std::string> cases[] = {
        {" name\r\n", " name"}, {" name\n", " name"}, {" name\r", " name"}, {"\r\n", ""}, {"  na", "  na"}, {"", ""}};
    for (const auto& [label, written] : cases) EXPECT_EQ(label_without_line_end(label), written);
}

}  // namespace
