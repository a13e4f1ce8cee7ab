/*
 * Checks the configuration plots and the arrow head helper. showshape draws each landmark of each
 * row as its own marker; showshape_rot first turns the points by a given angle or by the one read
 * from the RefAngleBox control. showshapec takes marker, colour, size and fill from a symbol code
 * row, and aheadw draws two head strokes at a vector's tip. Successive calls add to the picture,
 * while a refused format or code draws nothing.
 */
#include <cmath>
#include <string>

#include "display/aheadw.hpp"
#include "display/showshape.hpp"
#include "display/tests/display_fixture.hpp"
#include "runtime/error.hpp"

namespace display {
namespace {

using testing::DisplayTest;

// Landmarks (1, 0), (0, 2), (3, 1); cs 7.
const rt::Matrix kForm{{1, 0, 0, 2, 3, 1, 7}};

class ConfigurationPlots : public DisplayTest {};

TEST_F(ConfigurationPlots, EveryLandmarkIsItsOwnMarkerOfSizeThree) {
    // showshape gives back 1 once the landmarks are drawn.
    EXPECT_EQ(showshape(kForm), 1);
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        ASSERT_EQ(ls[j]->x.size(), 1u);
        EXPECT_EQ(ls[j]->x[0], kForm(0, 2 * j));
        EXPECT_EQ(ls[j]->y[0], kForm(0, 2 * j + 1));
        // Markers are size 3 whatever the format says.
        EXPECT_EQ(ls[j]->marker_size, 3);
        EXPECT_EQ(ls[j]->marker, rt::Marker::Point);  // default "k."
        EXPECT_EQ(ls[j]->color, (rt::Color{0, 0, 0}));
    }
    // Plotting leaves the axes held, so the next call adds to them.
    EXPECT_TRUE(rt::ishold(ax_));
}

TEST_F(ConfigurationPlots, RowCountsAndWidths) {
    struct Case {
        rt::Matrix x;
        std::size_t markers;
    };
    const Case cases[] = {
        {kForm, 3},
        {kForm.leftCols(6), 2},   // no cs column: the last landmark is not drawn
        {rt::Matrix(0, 7), 0},    // no rows
        {rt::Matrix{{1, 2}}, 0},  // fewer than three columns
        {rt::Matrix{{1, 0, 0, 2, 3, 1, 7}, {4, 4, 5, 5, 6, 6, 1}}, 6},
    };
    // cla between cases makes each count cover only that case's markers.
    for (const Case& c : cases) {
        rt::cla();
        showshape(c.x, "ro");
        EXPECT_EQ(lines().size(), c.markers) << c.x;
    }
}

// Colour letters count in either case; a line format the reader refuses
// draws nothing and leaves hold as it was.
TEST_F(ConfigurationPlots, UpperCaseColourLettersAndRefusedLineFormats) {
    for (const char* spec : {"R", "Ro"}) {
        rt::cla();
        showshape(kForm, spec);
        const auto ls = lines();
        ASSERT_EQ(ls.size(), 3u) << spec;
        EXPECT_EQ(ls[0]->color, (rt::Color{1, 0, 0})) << spec;
    }
    showshape_rot(kForm, "G", 0.0);
    EXPECT_EQ(lines().back()->color, (rt::Color{0, 1, 0}));

    rt::cla();
    rt::hold(false);
    // Each format is refused by both routines before anything is drawn, and hold stays off as it
    // was set.
    for (const char* bad : {"RO", "Rr", "q"}) {
        EXPECT_THROW(showshape(kForm, bad), rt::Error) << bad;
        EXPECT_THROW(showshape_rot(kForm, bad, 0.0), rt::Error) << bad;
    }
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(rt::ishold(ax_));
}

TEST_F(ConfigurationPlots, SuccessiveCallsAddToThePicture) {
    showshape(kForm);
    showshape_rot(kForm, "ro", 0.0);
    showshapec(kForm);
    EXPECT_EQ(lines().size(), 9u);
}

// The reference angle read from the window decides the turn; anything but one
// finite number turns nothing.
TEST_F(ConfigurationPlots, ReferenceAngleTurnsAboutTheOrigin) {
    struct Case {
        const char* box;  // nullptr: no RefAngleBox control
        double degrees;
    };
    const Case cases[] = {{"90", 90}, {"0", 0},   {nullptr, 0}, {"abc", 0},  {"30 60", 0},
                          {"", 0},    {"NaN", 0}, {"Inf", 0},   {"-45", -45}};
    for (const Case& c : cases) {
        // Controls belong to the figure, so each case starts from an emptied store with a new
        // figure and axes, leaving only this case's box.
        rt::graphics().reset();
        fig_ = rt::figure();
        ax_ = rt::gca();
        if (c.box) angle_box(c.box);
        showshape_rot(kForm);
        showshapec(kForm);
        // Degrees to radians; for 90, (1, 0) turns to (0, 1) and (0, 2) turns to (−2, 0).
        const double t = 3.141592653589793 * c.degrees / 180;
        const auto ls = lines();
        ASSERT_EQ(ls.size(), 6u);
        for (std::size_t j = 0; j < 6; ++j) {
            // j % 3 is used because showshape_rot's three markers come first and showshapec's
            // three repeat the same landmarks with the same turn.
            const double x = kForm(0, 2 * (j % 3)), y = kForm(0, 2 * (j % 3) + 1);
            EXPECT_NEAR(ls[j]->x[0], x * std::cos(t) - y * std::sin(t), 1e-12) << (c.box ? c.box : "none");
            EXPECT_NEAR(ls[j]->y[0], x * std::sin(t) + y * std::cos(t), 1e-12) << (c.box ? c.box : "none");
        }
    }
}

TEST_F(ConfigurationPlots, GivenAngleWinsAndCallerMatrixStays) {
    angle_box("45");
    const rt::Matrix before = kForm;
    // The given π/2 wins over the 45 in the box.
    showshape_rot(kForm, "k.", 3.141592653589793 / 2);
    EXPECT_EQ(kForm, before);
    const auto ls = lines();
    EXPECT_NEAR(ls[0]->x[0], 0, 1e-15);  // (1, 0) -> (0, 1)
    EXPECT_NEAR(ls[0]->y[0], 1, 1e-15);
    EXPECT_NEAR(ls[1]->x[0], -2, 1e-15);  // (0, 2) -> (-2, 0)
    EXPECT_NEAR(ls[1]->y[0], 0, 1e-15);
}

TEST_F(ConfigurationPlots, SymbolCodeRowSetsMarkerColourAndFill) {
    struct Case {
        rt::Matrix code;
        rt::Marker marker;
        bool filled;
    };
    const Case cases[] = {
        {rt::Matrix{{1, 0, 0, 6, 8, 1}}, rt::Marker::Square, true},
        {rt::Matrix{{0, 0, 1, 2, 5, 0}}, rt::Marker::Circle, false},
        {rt::Matrix{{0, 1, 1, 13, 4, 3}}, rt::Marker::Hexagram, true},
    };
    for (const Case& c : cases) {
        rt::cla();
        showshapec(kForm, c.code, 0.0);
        const auto ls = lines();
        ASSERT_EQ(ls.size(), 3u);
        // Columns 0 to 2 give the colour, column 3 picks the marker and column 4 the size. A
        // nonzero column 5 fills the face with that colour, as the 3 of the third case does.
        const rt::Color rgb{c.code(0, 0), c.code(0, 1), c.code(0, 2)};
        EXPECT_EQ(ls[0]->marker, c.marker);
        EXPECT_EQ(ls[0]->marker_size, c.code(0, 4));
        EXPECT_EQ(ls[0]->color, rgb);
        EXPECT_EQ(ls[0]->marker_face, c.filled ? rt::ColorSpec::of(rgb) : rt::ColorSpec::none());
    }
    rt::cla();
    showshapec(kForm, default_codelist(), 0.0);
    // The first row of default_codelist fills its markers with green.
    EXPECT_EQ(lines()[0]->marker_face, rt::ColorSpec::of({0, 1, 0}));
}

TEST_F(ConfigurationPlots, BadSymbolCodeRowDrawsNothing) {
    // Marker codes 14, 0 and 2.5 are refused, as is a row of only four columns. Each refusal
    // leaves the axes empty.
    for (const rt::Matrix& code : {rt::Matrix{{0, 0, 0, 14, 6, 1}}, rt::Matrix{{0, 0, 0, 0, 6, 1}},
                                   rt::Matrix{{0, 0, 0, 2.5, 6, 1}}, rt::Matrix{{0, 0, 0, 2}}}) {
        EXPECT_THROW(showshapec(kForm, code, 0.0), rt::Error) << code;
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(ConfigurationPlots, ArrowHeadStrokes) {
    // The half-angle of the head strokes is 20° in radians.
    const double a = 20 * 3.141592653589793 / 180;
    struct Case {
        double x1, y1, x2, y2;
        double dir;  // direction of the vector
    };
    // The second case has zero length and is expected to take direction 0; the third points along
    // +y.
    const Case cases[] = {{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {0, 0, 0, 2, 3.141592653589793 / 2}};
    for (const Case& c : cases) {
        rt::cla();
        // The last argument, 0.01, is the length of each stroke.
        aheadw(c.x1, c.y1, c.x2, c.y2, 0.01);
        const auto ls = lines();
        ASSERT_EQ(ls.size(), 2u);
        const double sides[2] = {c.dir + a, c.dir - a};
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(ls[s]->x[0], c.x2);
            EXPECT_EQ(ls[s]->y[0], c.y2);
            // Each stroke runs back from the tip at dir ± a. For (0, 0) → (1, 0) the ends are (1 −
            // 0.01·cos 20°, ∓0.01·sin 20°), about (0.9906, ∓0.0034).
            EXPECT_NEAR(ls[s]->x[1], c.x2 - 0.01 * std::cos(sides[s]), 1e-15);
            EXPECT_NEAR(ls[s]->y[1], c.y2 - 0.01 * std::sin(sides[s]), 1e-15);
            EXPECT_EQ(ls[s]->line_width, 1);
            EXPECT_EQ(ls[s]->color, (rt::Color{0, 0, 0}));
        }
    }
}

}  // namespace
}  // namespace display
