// The EPS and SVG writers place their markers where Cairo's page marks the
// runs of markers, found by the text Cairo writes for a mark. When that text
// is not found once for each run (another Cairo writes it otherwise, leaves it
// out, or writes one too many), the export still succeeds: Cairo draws the
// markers itself, and the picture is the one the markers written by us make.
// EPS files are compared as ghostscript draws them; SVG files by what they
// paint, element by element, each marker's outline and ink on the page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/cairo_marks.hpp"
#include "graphics/tests/export_file.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "graphics/tests/test_support.hpp"

namespace fs = std::filesystem;
namespace rr = rt::render;

namespace {

using rt::Matrix;
using rt::Value;

// Markers of every shape in two looks, in several runs: a line with markers
// between them, a patch, a text, a marker on the frame's corner.
void draw_markers() {
    rt::figure({{"Position", Value(Matrix{{10, 10, 420, 320}})}});
    const rt::Handle ax = rt::gca();
    rt::hold(ax, true);
    const std::string kinds = ".ox+*sdv^<>ph";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const double x = double(i) + 1;
        rt::plot(x, 1, std::string(1, kinds[i]));
        rt::plot(x, 2, std::string(1, kinds[i]),
                 {{"MarkerFaceColor", Value(rt::rgb(1, 0.6, 0))},
                  {"MarkerEdgeColor", Value(rt::rgb(0, 0, 0.5))},
                  {"MarkerSize", Value(9.0)}});
    }
    rt::plot(Matrix{{1, 5, 9, 13}}, Matrix{{3, 3.5, 3, 3.5}}, "r-o");
    rt::patch(Matrix{{2, 4, 3}}, Matrix{{0.2, 0.2, 0.8}}, rt::Color{0.4, 0.8, 1});
    rt::text(6, 0.5, "a text between runs");
    rt::plot(Matrix{{0.5, 7.25}}, Matrix{{0.3, 2.75}}, "kd", {{"MarkerSize", Value(4.0)}});
    rt::axis(ax, Matrix{{0, 14, 0, 4}});
    rt::plot(14, 4, "bs", {{"MarkerSize", Value(12.0)}});
}

using namespace cairo_marks;

// What an SVG page paints, in order: every path outside the definitions, and
// every use of one of our marker symbols as the symbol's path placed there.
struct Painted {
    std::string fill, stroke;    // "none", or the colour's three percentages
    double stroke_width = 0;     // on the page
    std::string commands;        // the path's letters
    std::vector<double> points;  // x y x y ... on the page
};

// An affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine then(const Affine& o) const {  // this, then o
        return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
    }
};

std::string attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

std::vector<double> numbers_in(const std::string& text) {
    std::vector<double> v;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            v.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return v;
}

Affine transform_of(const std::string& tag) {
    const std::string t = attribute(tag, "transform");
    if (t.empty()) return {};
    const std::vector<double> m = numbers_in(t);
    EXPECT_EQ(m.size(), 6u) << t;
    if (m.size() != 6) return {};
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// A style's colour ("rgb(0%,60%,100%)") as its percentages with four
// decimals, "none" as itself.
std::string colour(const std::map<std::string, std::string>& style, const std::string& key) {
    const auto at = style.find(key);
    if (at == style.end()) return key == "fill" ? "black" : "none";
    if (at->second == "none") return "none";
    std::string out;
    for (const double v : numbers_in(at->second)) out += std::to_string(std::lround(v * 100)) + " ";
    return out;
}

Painted painted(const std::string& style_text, const std::string& d, const Affine& placed) {
    std::map<std::string, std::string> style;
    std::size_t from = 0;
    while (from < style_text.size()) {
        std::size_t end = style_text.find(';', from);
        if (end == std::string::npos) end = style_text.size();
        const std::string item = style_text.substr(from, end - from);
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            std::string key = item.substr(0, colon);
            key.erase(0, key.find_first_not_of(' '));
            style[key] = item.substr(colon + 1);
        }
        from = end + 1;
    }
    Painted p;
    p.fill = colour(style, "fill");
    p.stroke = colour(style, "stroke");
    if (p.stroke != "none") p.stroke_width = std::stod(style["stroke-width"]) * std::hypot(placed.a, placed.b);
    for (const char c : d)
        if (std::isalpha(static_cast<unsigned char>(c))) p.commands += c;
    const std::vector<double> xy = numbers_in(d);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        p.points.push_back(placed.a * xy[i] + placed.c * xy[i + 1] + placed.e);
        p.points.push_back(placed.b * xy[i] + placed.d * xy[i + 1] + placed.f);
    }
    return p;
}

std::vector<Painted> painted_in(const std::string& svg) {
    // Our marker symbols: their style and outline.
    std::map<std::string, std::pair<std::string, std::string>> symbols;
    for (std::size_t at = svg.find("<symbol overflow=\"visible\" id=\"shapes-marker-"); at != std::string::npos;
         at = svg.find("<symbol overflow=\"visible\" id=\"shapes-marker-", at + 1)) {
        const std::string symbol = svg.substr(at, svg.find('>', at) - at);
        const std::size_t path = svg.find("<path", at);
        const std::string tag = svg.substr(path, svg.find("/>", path) - path);
        symbols["#" + attribute(symbol, "id")] = {attribute(tag, "style"), attribute(tag, "d")};
    }
    std::vector<Painted> out;
    std::vector<Affine> groups{Affine{}};
    int in_defs = 0;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::string tag = svg.substr(at, svg.find('>', at) - at);
        const auto is = [&](const char* name) {
            return tag.rfind(name, 0) == 0 && (tag.size() == std::strlen(name) || tag[std::strlen(name)] == ' ');
        };
        if (is("<defs")) {
            if (tag.back() != '/') ++in_defs;
        } else if (is("</defs")) {
            --in_defs;
        } else if (in_defs > 0) {
            continue;
        } else if (is("<g")) {
            groups.push_back(transform_of(tag).then(groups.back()));
        } else if (is("</g")) {
            groups.pop_back();
        } else if (is("<path")) {
            out.push_back(painted(attribute(tag, "style"), attribute(tag, "d"), transform_of(tag).then(groups.back())));
        } else if (is("<use")) {
            const auto symbol = symbols.find(attribute(tag, "xlink:href"));
            if (symbol == symbols.end()) continue;  // a glyph of a text
            const Affine moved{1, 0, 0, 1, std::stod(attribute(tag, "x")), std::stod(attribute(tag, "y"))};
            out.push_back(painted(symbol->second.first, symbol->second.second, moved.then(groups.back())));
        }
    }
    return out;
}

// The two pages paint the same, every point within `within` points.
void expect_same_painting(const std::string& made, const std::string& expected, double within) {
    const std::vector<Painted> a = painted_in(made), b = painted_in(expected);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("painted element " + std::to_string(i));
        EXPECT_EQ(a[i].fill, b[i].fill);
        EXPECT_EQ(a[i].stroke, b[i].stroke);
        EXPECT_NEAR(a[i].stroke_width, b[i].stroke_width, 1e-3);
        EXPECT_EQ(a[i].commands, b[i].commands);
        ASSERT_EQ(a[i].points.size(), b[i].points.size());
        for (std::size_t k = 0; k < a[i].points.size(); ++k) EXPECT_NEAR(a[i].points[k], b[i].points[k], within);
    }
}

class MarkerPlaces : public rt_test::ScriptedGraphics {
protected:
    void SetUp() override {
        ScriptedGraphics::SetUp();
        draw_markers();
    }
    // The figure exported to `name` in the folder.
    fs::path exported(const char* device, const std::string& name) {
        const fs::path p = folder.path() / name;
        EXPECT_NO_THROW(rt_test::export_file(rt::gcf(), device, p));
        return p;
    }
    const rt_test::TempFolder folder;
};

}  // namespace

// Every way of missing the marks leaves an EPS file without our marker
// procedures that ghostscript draws as it draws the file made with them.
TEST_F(MarkerPlaces, AnEpsWhoseMarksAreNotFoundIsDrawnByCairoAlike) {
    const std::string placed = rt_test::read_file(exported("-depsc", "placed.eps"));
    ASSERT_NE(placed.find("\n/sm0 {"), std::string::npos);
    const picture_checks::Pixels expected = picture_checks::eps_drawn(folder.path() / "placed.eps");
    ASSERT_FALSE(expected.empty()) << "ghostscript (scripts/setup.sh installs it) did not draw the EPS file";
    for (const Rewrite& r : kRewrites) {
        SCOPED_TRACE(r.name);
        const rr::testing::CairoTextRewrite rewrite(r.rewrite);
        const fs::path p = exported("-depsc", "drawn.eps");
        const std::string eps = rt_test::read_file(p);
        EXPECT_EQ(eps.find("/sm0"), std::string::npos);
        EXPECT_EQ(picture_checks::eps_bounding_box(eps), picture_checks::eps_bounding_box(placed));
        EXPECT_EQ(picture_checks::eps_texts(eps), picture_checks::eps_texts(placed));
        // Our places have two decimals of a pixel: a smoothed edge may shift
        // a pixel's shade a little, where a marker missing or added changes
        // it by far more.
        const picture_checks::Pixels drawn = picture_checks::eps_drawn(p);
        const picture_checks::Apart d = picture_checks::apart(drawn, expected, 32);
        EXPECT_EQ(d.pixels, 0u) << "pixels apart by more than 32, by at most " << d.most;
    }
}

// The same of the SVG, compared by what it paints: the markers Cairo draws
// are the outlines and inks of our symbols, at their places.
TEST_F(MarkerPlaces, AnSvgWhoseMarksAreNotFoundIsDrawnByCairoAlike) {
    const std::string placed = rt_test::read_file(exported("-dsvg", "placed.svg"));
    ASSERT_NE(placed.find("<use xlink:href=\"#shapes-marker-0\""), std::string::npos);
    for (const Rewrite& r : kRewrites) {
        SCOPED_TRACE(r.name);
        const rr::testing::CairoTextRewrite rewrite(r.rewrite);
        const std::string svg = rt_test::read_file(exported("-dsvg", "drawn.svg"));
        EXPECT_EQ(svg.find("shapes-marker"), std::string::npos);
        // Our places have two decimals of a pixel, three quarters of a point.
        expect_same_painting(svg, placed, 0.005);
    }
}
