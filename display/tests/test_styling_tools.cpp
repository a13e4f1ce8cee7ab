/*
 * Tests the styling tools on the axes' children, under the default policy and under variants. Each
 * test draws marker-only red circles, a blue dashed line of width 1.5 and a text. The accessors
 * take the first line as the circles, the third as the dashed line and the first text as the
 * number.
 */
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "display/tests/display_fixture.hpp"

namespace display {
namespace {

using testing::DisplayTest;

class StylingTools : public DisplayTest {
protected:
    // Red circles (marker only), a dashed grid line, a landmark number.
    void draw() {
        showshape(rt::Matrix{{0, 0, 1, 1, 1}}, "ro");
        rt::plot(rt::Matrix{{0, 1}}, rt::Matrix{{0, 1}}, "b--", {{"LineWidth", 1.5}});
        rt::text(0.5, 0.5, "1");
    }
    const rt::LineObject& marker() const { return *lines()[0]; }
    const rt::LineObject& grid() const { return *lines()[2]; }
    const rt::TextObject& number() const { return *texts()[0]; }
};

// The variant that fills only at exactly 1 (and takes "L" types too).
const FigureToolPolicy kStrictFill{.fill_only_at_one = true, .marker_tools_take_upper_case_type = true};

TEST_F(StylingTools, FillPolicies) {
    struct Case {
        FigureToolPolicy policy;
        double value;
        bool filled;  // after an emptied start
    };
    const Case cases[] = {
        {{}, 1, true},          {{}, 2, true},           {{}, -1, true},
        {kStrictFill, 1, true}, {kStrictFill, 2, false}, {kStrictFill, -1, false},
    };
    for (const Case& c : cases) {
        rt::cla();
        draw();
        // Filling with 0 first empties the faces, so every later fill starts from an empty face.
        setsymbolfill(ax_, 0, c.policy);
        EXPECT_EQ(marker().marker_face, rt::ColorSpec::none());
        setsymbolfill(ax_, c.value, c.policy);
        // The fill takes each line's own colour: red for the circles and blue for the dashed line.
        // The default policy fills at any nonzero value, while the strict policy fills only at
        // exactly 1.
        EXPECT_EQ(marker().marker_face, c.filled ? rt::ColorSpec::of({1, 0, 0}) : rt::ColorSpec::none())
            << (c.policy.fill_only_at_one ? "fill only at 1, " : "any nonzero fills, ") << c.value;
        EXPECT_EQ(grid().marker_face, c.filled ? rt::ColorSpec::of({0, 0, 1}) : rt::ColorSpec::none());
    }
}

// Sizes grow on lines only (texts do not stop the walk, in any program).
TEST_F(StylingTools, SymbolSizeStepsAddUp) {
    for (const FigureToolPolicy& p : {FigureToolPolicy{}, kStrictFill}) {
        rt::cla();
        draw();
        incrementsymbolsize(ax_, 2, p);
        incrementsymbolsize(ax_, 2, p);
        // Two steps of 2 reach 7, so the drawn markers start at 3. The text keeps its font size of
        // 10.
        EXPECT_EQ(marker().marker_size, 7);
        EXPECT_EQ(lines()[1]->marker_size, 7);
        EXPECT_EQ(number().font_size, 10);
        // A step of -20 would leave no marker, so the size stays at 7.
        incrementsymbolsize(ax_, -20, p);  // would leave no marker: unchanged
        EXPECT_EQ(marker().marker_size, 7);
    }
}

TEST_F(StylingTools, LineWidths) {
    draw();
    incrementlinethickness(ax_, 1);
    // The dashed line grows from 1.5 to 2.5. A step of -5 would leave no width, so that step
    // changes nothing.
    EXPECT_EQ(grid().line_width, 2.5);
    EXPECT_EQ(marker().line_width, 0.5);  // marker-only lines are left alone
    incrementlinethickness(ax_, -5);
    EXPECT_EQ(grid().line_width, 2.5);

    // Setting a width reaches marker-only lines too, unless the policy skips them.
    setlinethickness(ax_, 2);
    EXPECT_EQ(grid().line_width, 2);
    EXPECT_EQ(marker().line_width, 2);

    rt::cla();
    draw();
    setlinethickness(ax_, 3, FigureToolPolicy{.width_tool_skips_marker_lines = true});
    EXPECT_EQ(grid().line_width, 3);
    EXPECT_EQ(marker().line_width, 0.5);
}

TEST_F(StylingTools, BlackSymbolsKeepTheLineColour) {
    draw();
    // Only the markers turn black, and the line keeps its red. Texts are set to black.
    setsymbolbw(ax_);
    EXPECT_EQ(marker().marker_edge, rt::ColorSpec::of({0, 0, 0}));
    EXPECT_EQ(marker().marker_face, rt::ColorSpec::of({0, 0, 0}));
    EXPECT_EQ(marker().color, (rt::Color{1, 0, 0}));
    EXPECT_EQ(number().color, (rt::Color{0, 0, 0}));
}

TEST_F(StylingTools, ObjectWithoutChildrenChangesNothing) {
    // The axes have no children here, because draw was not called.
    EXPECT_NO_THROW(setsymbolfill(ax_, 1));
    EXPECT_NO_THROW(incrementsymbolsize(ax_, 1));
    EXPECT_NO_THROW(setsymbolbw(ax_));
}

}  // namespace
}  // namespace display
