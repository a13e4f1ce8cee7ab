// Single-point lines are kept compactly; they must read, change, draw and go
// exactly as full line objects do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace {

using GraphicsCompact = rt_test::FreshGraphics;
using rt::Value;

// What a line shows through its properties.
std::string described(rt::Handle h) {
    // Joins name=value; entries for a fixed list of line properties, text values as they are and
    // numbers through num2str, so that two lines can be compared as one string.
    std::string out;
    for (const char* p : {"Type", "Color", "LineStyle", "LineWidth", "Marker", "MarkerSize", "MarkerEdgeColor",
                          "MarkerFaceColor", "XData", "YData", "Visible", "Tag", "UserData", "Parent"}) {
        const Value v = rt::get(h, p);
        out += std::string(p) + "=" + (v.is_text() ? v.text() : rt::num2str(v.matrix())) + ";";
    }
    return out;
}

TEST_F(GraphicsCompact, PointReadsAndChangesAsAFullLine) {
    rt::hold(true);
    // plot with two scalars gives one single-point line and returns its handle directly.
    const rt::Handle point = rt::plot(1.5, -2, "ro", {{"MarkerSize", 3.0}});
    // The same line made full from the start: one of two points.
    const rt::Handle full = rt::plot(rt_test::row({1.5, 0}), rt_test::row({-2, 0}), "ro", {{"MarkerSize", 3.0}})[0];
    rt::set(full, "XData", Value(1.5));
    rt::set(full, "YData", Value(-2.0));
    // Only the part before "Parent" is compared.
    EXPECT_EQ(described(point).substr(0, described(point).find("Parent")),
              described(full).substr(0, described(full).find("Parent")));
    // Each change goes to both lines and the descriptions are compared after every step; the
    // streamed name tells which property broke the match. Setting XData to two values makes the
    // single point hold two points.
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{{"Color", Value(rt::rgb(0, 1, 0))},
                                                                                {"LineStyle", Value("--")},
                                                                                {"LineWidth", Value(2.0)},
                                                                                {"Marker", Value("s")},
                                                                                {"MarkerFaceColor", Value("auto")},
                                                                                {"Visible", Value("off")},
                                                                                {"XData", Value(rt_test::row({1, 2}))},
                                                                                {"UserData", Value(7.0)},
                                                                                {"Tag", Value("p")}}) {
        rt::set(point, name, value);
        rt::set(full, name, value);
        EXPECT_EQ(described(point).substr(0, described(point).find("Parent")),
                  described(full).substr(0, described(full).find("Parent")))
            << name;
    }
    // A negative marker size is refused, and the size of 3 given at creation stays.
    EXPECT_THROW(rt::set(point, "MarkerSize", Value(-1.0)), rt::Error);
    EXPECT_EQ(rt::get(point, "MarkerSize").scalar(), 3);
    // Both lines were tagged "p", so the single-point line is found by tag as well.
    EXPECT_EQ(rt::findobj_tag("p").size(), 2u);
}

TEST_F(GraphicsCompact, FullReadKeepsHandleDataAndLook) {
    rt::hold(true);
    const rt::Handle a = rt::gca();
    // line(h) hands back a full LineObject for the single point; the description read again
    // afterwards must not change.
    const rt::Handle h = rt::plot(3, 4, "k.", {{"MarkerSize", 5.0}});
    const std::string before = described(h);
    const rt::LineObject& l = rt::graphics().line(h);
    EXPECT_EQ(l.handle, h);
    EXPECT_EQ(l.parent, a);
    EXPECT_EQ(l.x, std::vector<double>{3});
    EXPECT_EQ(l.y, std::vector<double>{4});
    EXPECT_EQ(l.marker, rt::Marker::Point);
    EXPECT_EQ(l.marker_size, 5);
    EXPECT_EQ(described(h), before);
    EXPECT_EQ(rt::graphics().object(h).type, rt::ObjectType::Line);
}

TEST_F(GraphicsCompact, PointPlotterDrawsWhatPlotDraws) {
    rt::hold(true);
    // Three property lists: look properties, a property that is not about looks (Tag), and a
    // property name in lower case; each is drawn once through PointPlotter and once through plot,
    // and the two lines are compared.
    const rt::PropertyList cases[] = {{{"MarkerSize", Value(3.0)}, {"Color", Value("r")}},
                                      {{"Tag", Value("t")}},  // not a look property
                                      {{"markerfacecolor", Value(rt::rgb(0, 0, 1))}}};
    for (const rt::PropertyList& props : cases) {
        // The plotter takes the spec and properties once, then draws each point with plot(x, y).
        rt::PointPlotter points("bo", props);
        const rt::Handle a = points.plot(0.25, 0.5);
        const rt::Handle b = rt::plot(0.25, 0.5, "bo", props);
        EXPECT_EQ(described(a).substr(0, described(a).find("Parent")),
                  described(b).substr(0, described(b).find("Parent")));
    }
    // A bad value is reported as plot reports it: after the point is drawn.
    const std::size_t before = rt::graphics().axes(rt::gca()).children.size();
    rt::PointPlotter bad("bo", {{"MarkerSize", Value("big")}});
    EXPECT_THROW(bad.plot(0, 0), rt::Error);
    EXPECT_EQ(rt::graphics().axes(rt::gca()).children.size(), before + 1);
    // An unknown spec letter also throws, but only when the plotter draws.
    rt::PointPlotter bad_spec("q", {});
    EXPECT_THROW(bad_spec.plot(0, 0), rt::Error);
}

TEST_F(GraphicsCompact, DrawingAndLimitsSeeThePoints) {
    rt::hold(true);
    // Points (0,0), (1,2) … (4,8); axis auto then fits the data exactly, giving [0 4 0 8].
    for (int i = 0; i < 5; ++i) rt::plot(i, 2 * i, "ko");
    rt::axis("auto");
    EXPECT_EQ(rt::axis(), (rt::Matrix{{0, 4, 0, 8}}));
    // Each single point becomes its own LineItem in the rendered scene; the fifth item is the last
    // point, (4, 8), drawn as a circle.
    const rt::render::Scene scene = rt::render::figure_scene(rt::gcf(), {560, 420, true});
    ASSERT_EQ(scene.axes.size(), 1u);
    ASSERT_EQ(scene.axes[0].items.size(), 5u);
    const auto& li = std::get<rt::render::LineItem>(scene.axes[0].items[4]);
    EXPECT_EQ(li.x[0], 4);
    EXPECT_EQ(li.y[0], 8);
    EXPECT_EQ(li.marker, rt::render::Marker::Circle);
}

TEST_F(GraphicsCompact, RestylingManyLinesAtOnce) {
    rt::hold(true);
    rt::Handles points;
    // The first two points are red and the other two blue, so the restyle below must give each its
    // own colour.
    for (int i = 0; i < 4; ++i) points.push_back(rt::plot(i, i, i < 2 ? "ro" : "bo"));
    const rt::Handle grid = rt::plot(rt_test::row({0, 1}), rt_test::row({0, 1}), "k-")[0];
    rt::Handles all = points;
    all.push_back(grid);
    // restyle_lines runs the lambda on the look of every line given, single-point or full, and the
    // last argument names the property changed. Here the face colour copies the line colour: red,
    // blue, and black for the k- line.
    rt::graphics().restyle_lines(
        all, [](rt::LineLook& l) { l.marker_face = rt::ColorSpec::of(l.color); }, "MarkerFaceColor");
    EXPECT_EQ(rt::get(points[0], "MarkerFaceColor").matrix(), rt::rgb(1, 0, 0));
    EXPECT_EQ(rt::get(points[3], "MarkerFaceColor").matrix(), rt::rgb(0, 0, 1));
    EXPECT_EQ(rt::get(grid, "MarkerFaceColor").matrix(), rt::rgb(0, 0, 0));
    // A look property set on many lines: checked once, before any change.
    EXPECT_THROW(rt::set(all, "LineWidth", Value(0.0)), rt::Error);
    EXPECT_EQ(rt::get(points[1], "LineWidth").scalar(), 0.5);
    rt::set(all, "LineWidth", Value(2.0));
    for (rt::Handle h : all) EXPECT_EQ(rt::get(h, "LineWidth").scalar(), 2);
    // The current axes is not a line, so restyle_lines throws.
    EXPECT_THROW(rt::graphics().restyle_lines(
                     {rt::gca()}, [](rt::LineLook&) {}, "Color"),
                 rt::Error);
}

TEST_F(GraphicsCompact, DeletedPointsAreGoneAndTheirRoomGivenBack) {
    rt::hold(true);
    const rt::Handle a = rt::gca();
    // Room for all 200000 points is reserved before they are drawn through one plotter.
    rt::PointPlotter points("k.", {});
    points.reserve(200000);
    rt::Handles hs;
    for (int i = 0; i < 200000; ++i) hs.push_back(points.plot(i, i));
    const rt::Handle kept = hs[100];
    // Deleting one point out of the middle makes its handle invalid, makes get throw and leaves
    // the axes one child short.
    rt::delete_object(kept);
    EXPECT_FALSE(rt::ishandle(kept));
    EXPECT_THROW(rt::get(kept, "XData"), rt::Error);
    EXPECT_EQ(rt::graphics().axes(a).children.size(), 199999u);
    // cla removes the rest; the first, a middle and the last handle are checked.
    rt::cla();
    for (rt::Handle h : {hs[0], hs[70000], hs.back()}) EXPECT_FALSE(rt::ishandle(h));
    // New objects after the old ones are gone get new handles.
    const rt::Handle next = rt::plot(1, 1, "k.");
    EXPECT_GT(next, hs.back());
    EXPECT_EQ(rt::get(next, "XData").scalar(), 1);
    EXPECT_EQ(rt::graphics().figure_of(next), rt::gcf());
}

// A large drawing starts a chunk of its own: what came before it, the drawing
// itself and what comes after are all there, in creation order.
TEST_F(GraphicsCompact, ALargeDrawingLeavesEveryObjectInPlace) {
    rt::hold(true);
    const rt::Handle a = rt::gca();
    const rt::Handle before = rt::plot(-1, -2, "r.");
    const rt::Handle label = rt::text(0, 0, "label");
    rt::PointPlotter points("k.", {});
    constexpr int count = 100000;
    points.reserve(count);
    std::vector<double> xy;
    // xy holds interleaved pairs x0, y0, x1, y1, …, so point i is (i, -i).
    for (int i = 0; i < count; ++i) xy.insert(xy.end(), {double(i), double(-i)});
    // plot_pairs draws count points from the pair array in one call.
    points.plot_pairs(xy.data(), count);
    const rt::Handle after = rt::plot(5, 6, "b.");
    const rt::Handles& kids = rt::graphics().axes(a).children;
    // Children are before, label, the 100000 points and after, in creation order; because handles
    // grow with creation, the list is also sorted.
    ASSERT_EQ(kids.size(), count + 3u);
    EXPECT_EQ(kids.front(), before);
    EXPECT_EQ(kids[1], label);
    EXPECT_EQ(kids.back(), after);
    EXPECT_TRUE(std::is_sorted(kids.begin(), kids.end()));
    for (const int i : {0, 1, count / 2, count - 1}) {
        // Point i sits at index 2 + i, after the two earlier children.
        const rt::Handle h = kids[2 + static_cast<std::size_t>(i)];
        EXPECT_EQ(rt::get(h, "XData").scalar(), i);
        EXPECT_EQ(rt::get(h, "YData").scalar(), -i);
        EXPECT_EQ(rt::get(h, "Parent").scalar(), a);
    }
    EXPECT_EQ(rt::get(before, "YData").scalar(), -2);
    EXPECT_EQ(rt::get(after, "XData").scalar(), 5);
    const std::size_t objects = rt::graphics().size();
    // Only the points are deleted, from index 2 up to but not including the last child, so the
    // store shrinks by exactly count while label and after keep their values.
    rt::delete_objects(rt::Handles(kids.begin() + 2, kids.end() - 1));
    EXPECT_EQ(rt::graphics().size(), objects - count);
    EXPECT_EQ(rt::get(label, "String").text(), "label");
    EXPECT_EQ(rt::get(after, "YData").scalar(), 6);
}

// A sample drawn specimen by specimen asks for room for each specimen's
// points; the children list must still grow by doubling, not move at every
// specimen (which made the drawing quadratic in the specimens), and keep
// every point in drawing order.
TEST_F(GraphicsCompact, RoomAskedPerSpecimenGrowsTheListGeometrically) {
    rt::hold(true);
    const rt::Handle a = rt::gca();
    constexpr int specimens = 5000, landmarks = 12;
    // moves counts how often the storage of the axes' children list changes address, that is, how
    // often the list is reallocated.
    int moves = 0;
    const double* last = nullptr;
    std::vector<double> xy(2 * landmarks);
    for (int i = 0; i < specimens; ++i) {
        rt::PointPlotter points("k.", {});
        points.reserve(landmarks);
        // Landmark j of specimen i is drawn at (12i + j, 12i + j), so the XData of child k equals
        // k.
        for (int j = 0; j < landmarks; ++j) xy[2 * j] = xy[2 * j + 1] = i * landmarks + j;
        points.plot_pairs(xy.data(), landmarks);
        const double* now = rt::graphics().axes(a).children.data();
        moves += now != last;
        last = now;
    }
    // 5000 specimens × 12 landmarks = 60000 points; growth by doubling needs about 16 moves, and
    // the limit of 40 leaves slack, while a move at every specimen would give about 5000.
    EXPECT_LE(moves, 40);  // about log2(60,000)
    const rt::Handles& kids = rt::graphics().axes(a).children;
    ASSERT_EQ(kids.size(), static_cast<std::size_t>(specimens * landmarks));
    EXPECT_TRUE(std::is_sorted(kids.begin(), kids.end()));
    // Since the XData of child k is k, checking the first, middle and last children confirms
    // drawing order.
    for (const std::size_t i : {std::size_t{0}, kids.size() / 2, kids.size() - 1})
        EXPECT_EQ(rt::get(kids[i], "XData").scalar(), static_cast<double>(i));
}

}  // namespace
