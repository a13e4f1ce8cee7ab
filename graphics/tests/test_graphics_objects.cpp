// Graphics objects: handles, plot specifications, one line per column,
// properties by name, findobj across windows, delete, quiver and contourf.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/graphics.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"

namespace {

using rt::Color;
using rt::Handle;
using rt::LineStyle;
using rt::Marker;
using rt::Matrix;
using rt::Value;
using rt_test::row;

class GraphicsObjects : public rt_test::FreshGraphics {};

// The root is handle 0, figures get whole numbers 1, 2, …, and other objects get handles that are
// not whole numbers.
TEST_F(GraphicsObjects, HandlesRootZeroFiguresWholeOthersNot) {
    EXPECT_EQ(rt::get(0, "Type").text(), "root");
    Handle f1 = rt::figure();
    Handle f2 = rt::figure();
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 2);
    Handle l = rt::plot(0.0, 0.0, "k.");
    EXPECT_NE(l, std::floor(l));
    EXPECT_EQ(rt::get(l, "Parent").scalar(), rt::gca());
    EXPECT_EQ(rt::graphics().figure_of(l), f2);
    rt::close(f1);
    EXPECT_FALSE(rt::ishandle(f1));
    // Closing figure 1 frees its number, so the next figure takes 1 again although 2 is still
    // open.
    EXPECT_EQ(rt::figure(), 1);  // the lowest free number again
    rt::delete_object(l);
    EXPECT_FALSE(rt::ishandle(l));
    EXPECT_THROW(rt::get(l, "Type"), rt::Error);
    EXPECT_THROW(rt::delete_object(l), rt::Error);
    // A handle must match exactly: a value next to the deleted handle is not a handle either.
    EXPECT_FALSE(rt::ishandle(l + 1e-9));
}

// A long session draws and clears many times: deleted objects take no room,
// and a handle kept past its object never names a newer one.
TEST_F(GraphicsObjects, DrawingAndClearingKeepsTheStoreTheSameSize) {
    rt::figure();
    rt::plot(0.0, 0.0, "k.");
    // held is the store size with one figure, its axes and one line.
    const std::size_t held = rt::graphics().size();
    const Handle old = rt::plot(1.0, 1.0, "k.");
    rt::cla();
    // A thousand rounds of two plots and cla must leave the store no bigger than held, and the old
    // line's handle is never given out again.
    for (int i = 0; i < 1000; ++i) {
        rt::plot(0.0, 0.0, "k.");
        rt::plot(1.0, 1.0, "k.");
        rt::cla();
    }
    EXPECT_LE(rt::graphics().size(), held);
    EXPECT_FALSE(rt::ishandle(old));
    EXPECT_NE(rt::plot(2.0, 2.0, "k."), old);
}

TEST_F(GraphicsObjects, PlotSpecificationsSetColourMarkerAndStyle) {
    struct Case {
        const char* spec;
        Color color;
        Marker marker;
        LineStyle style;
    } cases[] = {
        {"", {0, 0, 1}, Marker::None, LineStyle::Solid},
        {"k.", {0, 0, 0}, Marker::Point, LineStyle::None},
        {"ro", {1, 0, 0}, Marker::Circle, LineStyle::None},
        {"m*", {1, 0, 1}, Marker::Star, LineStyle::None},
        {"k-", {0, 0, 0}, Marker::None, LineStyle::Solid},
        {"r--", {1, 0, 0}, Marker::None, LineStyle::Dashed},
        {"k:", {0, 0, 0}, Marker::None, LineStyle::Dotted},
        {"g-.", {0, 1, 0}, Marker::None, LineStyle::DashDot},
        {"-.g", {0, 1, 0}, Marker::None, LineStyle::DashDot},
        {"c-s", {0, 1, 1}, Marker::Square, LineStyle::Solid},
        {"yd", {1, 1, 0}, Marker::Diamond, LineStyle::None},
        {"wv", {1, 1, 1}, Marker::TriangleDown, LineStyle::None},
        {"b^", {0, 0, 1}, Marker::TriangleUp, LineStyle::None},
        {"k<", {0, 0, 0}, Marker::TriangleLeft, LineStyle::None},
        {"k>", {0, 0, 0}, Marker::TriangleRight, LineStyle::None},
        {"kp", {0, 0, 0}, Marker::Pentagram, LineStyle::None},
        {"kh", {0, 0, 0}, Marker::Hexagram, LineStyle::None},
        {"x", {0, 0, 1}, Marker::XMark, LineStyle::None},
        {"+", {0, 0, 1}, Marker::Plus, LineStyle::None},
        {"R", {1, 0, 0}, Marker::None, LineStyle::Solid},  // colour letters in either case
        {"Ko", {0, 0, 0}, Marker::Circle, LineStyle::None},
        {"W.", {1, 1, 1}, Marker::Point, LineStyle::None},
    };
    rt::hold(true);
    for (const Case& c : cases) {
        Handle h = rt::plot(0.5, 0.5, c.spec);
        const rt::LineObject& l = rt::graphics().line(h);
        EXPECT_EQ(l.color, c.color) << c.spec;
        EXPECT_EQ(l.marker, c.marker) << c.spec;
        EXPECT_EQ(l.line_style, c.style) << c.spec;
        // Specs never touch marker size (6) or line width (0.5).
        EXPECT_EQ(l.marker_size, 6) << c.spec;
        EXPECT_EQ(l.line_width, 0.5) << c.spec;
    }
    // Rejected: an unknown letter, a second colour in either case, two line styles, two markers, a
    // colour word and marker letters in upper case. Each is refused before anything is made, so
    // the child count is unchanged.
    for (const char* bad : {"q", "kk", "kK", "k-:", "o.", "--:", "red", "KO", "rS"}) {
        std::size_t before = rt::graphics().axes(rt::gca()).children.size();
        EXPECT_THROW(rt::plot(0.0, 0.0, bad), rt::Error) << bad;
        EXPECT_EQ(rt::graphics().axes(rt::gca()).children.size(), before) << bad;
    }
}

TEST_F(GraphicsObjects, MatricesGiveOneLinePerColumn) {
    // xp holds the row number and yp the column number in a 26 × 17 grid.
    Matrix xp(26, 17), yp(26, 17);
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 17; ++j) xp(i, j) = i, yp(i, j) = j;
    rt::hold(true);
    // One line per column: 17 lines of 26 points, with y all 0 in column 0 and all 16 in column
    // 16; the transposed matrices give 26 lines.
    rt::Handles along_x = rt::plot(xp, yp, "k", {{"LineWidth", 1.5}});
    ASSERT_EQ(along_x.size(), 17u);
    const rt::LineObject& first = rt::graphics().line(along_x[0]);
    EXPECT_EQ(first.x.size(), 26u);
    EXPECT_EQ(first.y[25], 0);
    EXPECT_EQ(rt::graphics().line(along_x[16]).y[0], 16);
    EXPECT_EQ(first.line_width, 1.5);
    EXPECT_EQ(rt::plot(Matrix(xp.transpose()), Matrix(yp.transpose()), "k").size(), 26u);

    // A vector against a matrix: columns when the rows match, rows otherwise.
    Matrix m(3, 2);
    m << 1, 2, 3, 4, 5, 6;
    // x has 3 values and m has 3 rows, so columns are plotted: 2 lines, the second with y = {2, 4,
    // 6}.
    rt::Handles cols = rt::plot(row({10, 20, 30}), m);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(rt::graphics().line(cols[1]).y, (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(rt::graphics().line(cols[1]).x, (std::vector<double>{10, 20, 30}));
    // x has 2 values, which match m's columns and not its rows, so rows are plotted: 3 lines, the
    // third with y = {5, 6}.
    rt::Handles rows = rt::plot(row({7, 8}), m);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rt::graphics().line(rows[2]).y, (std::vector<double>{5, 6}));

    // One vector alone: its values against their positions.
    rt::Handles scree = rt::plot(row({0.5, 0.3, 0.2}), "ko");
    ASSERT_EQ(scree.size(), 1u);
    EXPECT_EQ(rt::graphics().line(scree[0]).x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(rt::graphics().line(scree[0]).y, (std::vector<double>{0.5, 0.3, 0.2}));

    // Refused: lengths 3 against 2, a 2 × 3 matrix against a 3 × 2, and a 2-vector against a 3 × 3
    // matrix that matches neither rows nor columns.
    EXPECT_THROW(rt::plot(row({1, 2, 3}), row({1, 2})), rt::Error);
    EXPECT_THROW(rt::plot(Matrix::Zero(2, 3), Matrix::Zero(3, 2)), rt::Error);
    EXPECT_THROW(rt::plot(row({1, 2}), Matrix::Zero(3, 3)), rt::Error);
}

TEST_F(GraphicsObjects, PropertiesByNameAreCaseInsensitiveAndChecked) {
    rt::hold(true);
    Handle h = rt::plot(1.0, 2.0, "ro");
    // Names match in any case; the colour letter R reads back as red and "None" reads back as
    // lower-case "none".
    rt::set(h, "markerfacecolor", Value("R"));
    EXPECT_EQ(rt::get(h, "MarkerFaceColor").matrix(), rt::rgb(1, 0, 0));
    rt::set(h, "MARKERFACECOLOR", Value("None"));
    EXPECT_EQ(rt::get(h, "MarkerFaceColor").text(), "none");
    // Several pairs are set in one call; LineStyle reads "none" because the spec "ro" gave no line
    // style.
    rt::set(h, {{"MarkerSize", 3}, {"Marker", Value("square")}, {"Color", rt::rgb(0, 0.5, 0)}});
    EXPECT_EQ(rt::get(h, "markersize").scalar(), 3);
    EXPECT_EQ(rt::get(h, "Marker").text(), "square");
    EXPECT_EQ(rt::get(h, "LineStyle").text(), "none");
    EXPECT_EQ(rt::get(h, "Color").matrix(), rt::rgb(0, 0.5, 0));
    EXPECT_EQ(rt::get(h, "Type").text(), "line");
    EXPECT_EQ(rt::get(h, "XData").matrix(), row({1}));

    EXPECT_THROW(rt::set(h, "Colour", Value("r")), rt::Error);       // unknown name
    EXPECT_THROW(rt::set(h, "Color", rt::rgb(2, 0, 0)), rt::Error);  // out of range
    EXPECT_THROW(rt::set(h, "MarkerSize", Value("big")), rt::Error);
    EXPECT_THROW(rt::set(h, "Type", Value("text")), rt::Error);  // read-only
    EXPECT_THROW(rt::get(h, "String"), rt::Error);               // not a line property

    // A new text has font size 10 and is aligned left and middle.
    Handle t = rt::text(0, 0, "7");
    EXPECT_EQ(rt::get(t, "FontSize").scalar(), 10);
    EXPECT_EQ(rt::get(t, "HorizontalAlignment").text(), "left");
    EXPECT_EQ(rt::get(t, "VerticalAlignment").text(), "middle");
    EXPECT_EQ(rt::get(t, "String").text(), "7");
}

// One bad value for each kind of property: the error names the property (the
// menu's "Text" is another name of "Label") and the old value stays.
TEST_F(GraphicsObjects, BadValuesNameThePropertyAndChangeNothing) {
    Handle f = rt::figure();
    Handle ax = rt::gca();
    rt::hold(true);
    Handle l = rt::plot(0.0, 0.0);
    Handle t = rt::text(0, 0, "x");
    Handle p = rt::patch(row({0, 1, 0}), row({0, 0, 1}), Color{1, 0, 0});
    Handle c = rt::uicontrol(f, rt::ControlStyle::Edit);
    Handle m = rt::uimenu(f, "File");
    // A number or a word that the property does not take.
    const Value number(2.0), word("sideways");
    struct Case {
        Handle h;
        const char* property;
        Value bad;
        const char* reported;
    } cases[] = {
        {0, "Units", word, "Units"},
        {0, "defaultUicontrolBackgroundColor", word, "defaultUicontrolBackgroundColor"},
        {f, "Name", number, "Name"},
        {f, "Pointer", word, "Pointer"},
        {f, "Position", row({0, 0, -1, 1}), "Position"},
        {ax, "Box", word, "Box"},
        {ax, "Color", rt::rgb(0, 0, 2), "Color"},
        {l, "LineStyle", word, "LineStyle"},
        {l, "LineWidth", Value(0.0), "LineWidth"},
        {l, "MarkerEdgeColor", word, "MarkerEdgeColor"},
        {t, "FontWeight", word, "FontWeight"},
        {t, "Rotation", word, "Rotation"},
        {t, "VerticalAlignment", word, "VerticalAlignment"},
        {p, "FaceColor", number, "FaceColor"},
        {p, "LineWidth", Value(std::numeric_limits<double>::infinity()), "LineWidth"},
        {c, "Enable", word, "Enable"},
        {c, "Max", word, "Max"},
        {c, "FontSize", Value(-1.0), "FontSize"},
        {c, "Units", word, "Units"},
        {m, "Text", number, "Label"},
        {m, "Checked", word, "Checked"},
    };
    for (const Case& k : cases) {
        // For each case the old value is kept, the bad set must throw with the reported name, and
        // the value afterwards must equal the old one.
        Value before = rt::get(k.h, k.property);
        try {
            rt::set(k.h, k.property, k.bad);
            // Reached only if set did not throw.
            ADD_FAILURE() << k.property << " took a bad value";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.text(), std::string("Bad value for property '") + k.reported + "'.") << k.property;
        }
        EXPECT_EQ(rt::get(k.h, k.property), before) << k.property;
    }
    // Setting "Text" changes what "Label" reads, and an Enable value reads back in lower case.
    rt::set(m, "Text", Value("Edit"));
    EXPECT_EQ(rt::get(m, "Label").text(), "Edit");
    rt::set(c, "Enable", Value("Inactive"));
    EXPECT_EQ(rt::get(c, "Enable").text(), "inactive");
}

TEST_F(GraphicsObjects, ChildrenListNewestFirst) {
    rt::hold(true);
    Handle a = rt::plot(0.0, 0.0);
    Handle b = rt::plot(1.0, 1.0);
    Handle c = rt::text(0, 0, "x");
    // The Children property lists newest first as a column: c, b, a.
    Matrix kids = rt::get(rt::gca(), "Children").matrix();
    ASSERT_EQ(kids.size(), 3);
    EXPECT_EQ(kids(0, 0), c);
    EXPECT_EQ(kids(1, 0), b);
    EXPECT_EQ(kids(2, 0), a);

    rt::delete_objects({a, c});
    // After deleting a and c together, only b is left in the axes.
    EXPECT_EQ(rt::graphics().axes(rt::gca()).children, rt::Handles{b});
    EXPECT_FALSE(rt::ishandle(a));
    EXPECT_FALSE(rt::ishandle(c));
    EXPECT_THROW(rt::delete_objects({b, a}), rt::Error);  // a is gone: nothing deleted
    EXPECT_TRUE(rt::ishandle(b));
}

TEST_F(GraphicsObjects, FindobjSearchesEveryOpenWindow) {
    Handle f1 = rt::figure();
    Handle box1 = rt::uicontrol(f1, rt::ControlStyle::Edit, {{"Tag", Value("RefAngleBox")}, {"String", Value("0")}});
    Handle f2 = rt::figure();
    Handle res = rt::uicontrol(f2, rt::ControlStyle::Edit, {{"Tag", Value("AuxResults")}});
    Handle chk = rt::uicontrol(f2, rt::ControlStyle::CheckBox, {{"Tag", Value("NumberButton")}});
    rt::hold(true);
    Handle l = rt::plot(0.0, 0.0, "k.");

    // findobj_tag looks through both figures and matches the tag exactly.
    EXPECT_EQ(rt::findobj_tag("RefAngleBox"), rt::Handles{box1});
    EXPECT_EQ(rt::findobj_tag("AuxResults"), rt::Handles{res});
    EXPECT_TRUE(rt::findobj_tag("refanglebox").empty());  // tags are exact
    EXPECT_TRUE(rt::findobj_tag("Missing").empty());
    // find_tag gives 0 when nothing has the tag.
    EXPECT_EQ(rt::find_tag("Missing"), 0);
    // Property values such as Type and Style match in any case.
    EXPECT_EQ(rt::findobj({{"Type", Value("LINE")}}), rt::Handles{l});
    EXPECT_EQ(rt::findobj({{"Style", Value("checkbox")}}), rt::Handles{chk});
    // Given a figure, findobj searches only under it, so f2's control is not found from f1.
    EXPECT_EQ(rt::findobj(f1, {{"Tag", Value("AuxResults")}}), rt::Handles{});
    EXPECT_EQ(rt::findobj({{"Type", Value("figure")}}), (rt::Handles{f2, f1}));  // newest first

    // A tag set afterwards is found; a deleted object is not.
    rt::set(l, "Tag", Value("RefAngleBox"));
    EXPECT_EQ(rt::findobj_tag("RefAngleBox").size(), 2u);
    // Closing f1 removes box1 with it, leaving only the line.
    rt::close(f1);
    EXPECT_EQ(rt::findobj_tag("RefAngleBox"), rt::Handles{l});
    rt::delete_object(l);
    EXPECT_TRUE(rt::findobj_tag("RefAngleBox").empty());
}

TEST_F(GraphicsObjects, PositionsConvertBetweenUnits) {
    Handle f = rt::figure();
    rt::set(f, "Position", row({10, 20, 700, 480}));
    // Position is given in pixels, then read in characters: the width becomes 700 / char_width_px
    // and the height 480 / char_height_px.
    rt::set(f, "Units", Value("characters"));
    Matrix p = rt::get(f, "Position").matrix();
    EXPECT_NEAR(p(0, 2), 700 / rt::char_width_px, 1e-12);
    EXPECT_NEAR(p(0, 3), 480 / rt::char_height_px, 1e-12);
    Handle ax = rt::gca();
    rt::set(ax, "Units", Value("normalized"));
    // Normalized to the 700 × 480 figure: 0.5 × 700 = 350, 0.5 × 480 = 240, 0.25 × 700 = 175 and
    // 0.5 × 480 = 240, stored in pixels.
    rt::set(ax, "Position", row({0.5, 0.5, 0.25, 0.5}));
    EXPECT_EQ(rt::graphics().axes(ax).position, (rt::Rect{350, 240, 175, 240}));
    rt::set(ax, "Units", Value("Pixels"));
    EXPECT_EQ(rt::get(ax, "Position").matrix(), row({350, 240, 175, 240}));
    // A position needs four values.
    EXPECT_THROW(rt::set(ax, "Position", row({0, 0, 1})), rt::Error);
}

TEST_F(GraphicsObjects, PointerAndItsShape) {
    Handle f = rt::figure();
    EXPECT_EQ(rt::get(f, "Pointer").text(), "arrow");
    rt::set(f, "Pointer", Value("custom"));
    // A 16 × 16 shape is taken, and an 8 × 8 one is refused further down.
    Matrix fish = Matrix::Constant(16, 16, std::numeric_limits<double>::quiet_NaN());
    fish(1, 7) = 1;
    rt::set(f, "PointerShapeCData", fish);
    EXPECT_EQ(rt::graphics().figure(f).pointer, rt::Pointer::Custom);
    EXPECT_EQ(rt::graphics().figure(f).pointer_cdata(1, 7), 1);
    // Pointer values match in any case and read back in lower case.
    rt::set(f, "Pointer", Value("Arrow"));
    EXPECT_EQ(rt::get(f, "Pointer").text(), "arrow");
    EXPECT_THROW(rt::set(f, "PointerShapeCData", Value(Matrix(Matrix::Ones(8, 8)))), rt::Error);
}

TEST_F(GraphicsObjects, QuiverScalesTheLongestArrowToNineTenthsOfTheSpacing) {
    Matrix X(2, 2), Y(2, 2), U(2, 2), V(2, 2);
    // Nodes (0,0), (0,1), (1,0), (1,1), one unit apart; the arrow at (0,0) is (1, 0) with length
    // 1, and the one at (1,1) is (0, 0.5).
    X << 0, 0, 1, 1;
    Y << 0, 1, 0, 1;
    U << 1, 0, 0, 0;
    V << 0, 0, 0, 0.5;
    rt::Handles h = rt::quiver(X, Y, U, V);
    ASSERT_EQ(h.size(), 2u);
    const rt::LineObject& shafts = rt::graphics().line(h[0]);
    // Four arrows, three values each: tail, tip and a NaN separator.
    ASSERT_EQ(shafts.x.size(), 12u);  // three values per arrow, NaN between
    // Neighbouring nodes are 1 apart: the longest arrow is 0.9 long.
    double spacing = 1;
    double longest = shafts.x[1] - shafts.x[0];
    EXPECT_NEAR(longest, 0.9 * spacing, 1e-12);
    EXPECT_TRUE(std::isnan(shafts.x[2]));
    // Values 9 and 10 hold the last arrow, length 0.5, scaled to 0.45.
    EXPECT_NEAR(shafts.y[10] - shafts.y[9], 0.45 * spacing, 1e-12);  // half as long
    // Head strokes: back from the tip, a third of the arrow.
    const rt::LineObject& heads = rt::graphics().line(h[1]);
    // A head stroke ends at the shaft's tip and reaches back by a third of the arrow.
    EXPECT_NEAR(heads.x[1], shafts.x[1], 1e-15);
    EXPECT_NEAR(heads.x[1] - heads.x[0], longest / 3, 1e-12);
    // V must be the same size as the others.
    EXPECT_THROW(rt::quiver(X, Y, U, Matrix::Zero(2, 3)), rt::Error);

    // A grid with steps 0.5 along x and 2 along y (in either layout of its
    // matrices): the smaller step is the spacing.
    for (bool transposed : {false, true}) {
        Matrix Xr(3, 2), Yr(3, 2), Ur = Matrix::Zero(3, 2), Vr = Matrix::Zero(3, 2);
        // Xr steps by 0.5 down the rows and Yr by 2 across the columns; the arrows are (3, 0) and
        // (0, 4), so the longest, 4, is scaled to 0.9 × 0.5 = 0.45.
        Xr << 0, 0, 0.5, 0.5, 1, 1;
        Yr << 0, 2, 0, 2, 0, 2;
        Ur(1, 1) = 3, Vr(2, 0) = 4;  // the longer arrow is (0, 4)
        if (transposed) Xr.transposeInPlace(), Yr.transposeInPlace(), Ur.transposeInPlace(), Vr.transposeInPlace();
        const rt::LineObject& s2 = rt::graphics().line(rt::quiver(Xr, Yr, Ur, Vr)[0]);
        double len = 0;
        // Every shaft takes three values; the longest tail-to-tip distance is kept.
        for (std::size_t k = 0; k + 1 < s2.x.size(); k += 3)
            len = std::max(len, std::hypot(s2.x[k + 1] - s2.x[k], s2.y[k + 1] - s2.y[k]));
        EXPECT_NEAR(len, 0.9 * 0.5, 1e-12) << transposed;
    }
    // One arrow has no spacing to measure: it keeps 0.9 of its own length.
    const rt::LineObject& one = rt::graphics().line(
        rt::quiver(Matrix::Zero(1, 1), Matrix::Zero(1, 1), Matrix::Constant(1, 1, 2.0), Matrix::Zero(1, 1))[0]);
    // The single arrow (2, 0) keeps 0.9 × 2 = 1.8.
    EXPECT_NEAR(one.x[1] - one.x[0], 1.8, 1e-12);

    // Vectors spanning the grid (x per column, y per row) draw the arrows of
    // the full grid they stand for.
    Matrix xs(1, 2), ys(2, 1), Xm(2, 2), Ym(2, 2);
    xs << 0, 1;
    ys << 0, 1;
    Xm << 0, 1, 0, 1;
    Ym << 0, 0, 1, 1;
    rt::Handles hm = rt::quiver(Xm, Ym, U, V);
    const std::vector<double> full_x = rt::graphics().line(hm[0]).x, full_y = rt::graphics().line(hm[0]).y;
    const std::vector<double> full_heads = rt::graphics().line(hm[1]).x;
    rt::Handles hv = rt::quiver(xs, ys, U, V);
    ASSERT_EQ(hv.size(), 2u);
    // NaN separators never equal themselves, so two NaNs in the same place count as a match.
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
        return true;
    };
    EXPECT_TRUE(same(rt::graphics().line(hv[0]).x, full_x));
    EXPECT_TRUE(same(rt::graphics().line(hv[0]).y, full_y));
    EXPECT_TRUE(same(rt::graphics().line(hv[1]).x, full_heads));
}

TEST_F(GraphicsObjects, ContourfFillsLevelsAndAConstantFieldIsOneColour) {
    Matrix X(3, 3), Y(3, 3), Z(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) X(i, j) = i, Y(i, j) = j, Z(i, j) = i + j;
    rt::Handles levels = rt::contourf(X, Y, Z);
    ASSERT_EQ(levels.size(), 10u);
    // The lowest level covers the whole grid, the highest only near the corner (2, 2).
    auto bounds = rt::data_bounds(rt::gca());
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->xmin, 0);
    EXPECT_EQ(bounds->xmax, 2);
    for (const auto& f : rt::graphics().patch(levels.back()).faces)
        for (std::size_t k = 0; k < f.x.size(); ++k) EXPECT_GE(f.x[k] + f.y[k], 3.6 - 1e-12);
    EXPECT_NE(rt::graphics().patch(levels.front()).face_color, rt::graphics().patch(levels.back()).face_color);

    // Vectors spanning the grid give the same patches.
    Matrix xs(1, 3), ys(3, 1);
    xs << 0, 1, 2;
    ys << 0, 1, 2;
    std::vector<std::size_t> faces;
    for (rt::Handle h : levels) faces.push_back(rt::graphics().patch(h).faces.size());
    // With vectors, x runs across columns, while X here varies down rows, so Z is transposed to
    // describe the same field.
    rt::Handles from_vectors = rt::contourf(xs, ys, Z.transpose());
    ASSERT_EQ(from_vectors.size(), faces.size());
    for (std::size_t k = 0; k < faces.size(); ++k)
        EXPECT_EQ(rt::graphics().patch(from_vectors[k]).faces.size(), faces[k]) << k;
    // A 1 × 2 x vector does not fit Z's 3 columns.
    EXPECT_THROW(rt::contourf(Matrix::Zero(1, 2), ys, Z), rt::Error);

    rt::Handles flat = rt::contourf(X, Y, Matrix::Constant(3, 3, 0.25));
    // A constant field gives one level patch.
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(rt::graphics().patch(flat[0]).faces.size(), 8u);  // every cell, two triangles each
}

TEST_F(GraphicsObjects, ListenersHearCreationChangesAndDeletion) {
    // Log records each callback as text built from the object's type name.
    struct Log : rt::GraphicsListener {
        std::vector<std::string> events;
        void object_created(Handle h) override {
            events.push_back("created " + std::string(rt::type_name(rt::graphics().type(h))));
        }
        void object_deleted(Handle h) override {
            events.push_back("deleted " + std::string(rt::type_name(rt::graphics().type(h))));
        }
        void property_changed(Handle h, std::string_view p) override {
            events.push_back(std::string(rt::type_name(rt::graphics().type(h))) + " " + std::string(p));
        }
    } log;
    Handle f = rt::figure();
    Handle ax = rt::gca();
    // The listener is added after the figure and axes exist, so their creation is not logged.
    rt::graphics().add_listener(&log);
    Handle l = rt::plot(0.0, 0.0, "k.");
    rt::set(l, "Color", Value("r"));
    rt::close(f);
    rt::graphics().remove_listener(&log);
    // The line's creation also changes the axes' Children; closing deletes the line, then the
    // axes, then the figure, and finally changes the root's Children, with type still readable
    // inside object_deleted.
    EXPECT_EQ(log.events, (std::vector<std::string>{"created line", "axes Children", "line Color", "deleted line",
                                                    "deleted axes", "deleted figure", "root Children"}));
    (void)ax;
}

}  // namespace
