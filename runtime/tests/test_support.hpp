#pragma once
// Small helpers shared by the runtime tests: matrices and files to compare
// against, a fresh graphics store per test, and render scenes to paint on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "runtime/graphics/graphics.hpp"
#include "runtime/matrix.hpp"
#include "runtime/render/scene.hpp"

namespace rt_test {

inline rt::Matrix row(std::initializer_list<double> v) {
    rt::Matrix m(1, static_cast<rt::Index>(v.size()));
    rt::Index i = 0;
    for (double x : v) m(0, i++) = x;
    return m;
}

inline rt::Matrix column(std::initializer_list<double> v) { return row(v).transpose(); }

inline rt::Matrix rows(std::initializer_list<std::initializer_list<double>> v) {
    rt::Matrix m(static_cast<rt::Index>(v.size()), static_cast<rt::Index>(v.begin()->size()));
    rt::Index i = 0;
    for (const auto& r : v) m.row(i++) = row(r);
    return m;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every test starts and ends with an empty object store.
class FreshGraphics : public ::testing::Test {
protected:
    void SetUp() override { rt::graphics().reset(); }
    void TearDown() override { rt::graphics().reset(); }
};

// A white width x height canvas whose invisible axes fill it, limits [0 2 0 2]:
// data (1, 1) is the canvas centre.
inline rt::render::Scene canvas_scene(int width, int height) {
    rt::render::Scene s;
    s.width = width;
    s.height = height;
    rt::render::AxesItem a;
    a.box = {0, 0, double(width), double(height)};
    a.limits = {0, 2, 0, 2};
    a.visible = false;
    s.axes.push_back(a);
    return s;
}

// One marker at (*x, *y) and no line; x and y must outlive the scene.
inline rt::render::LineItem marker_at(const double* x, const double* y, rt::render::Marker m,
                                      rt::render::Rgb edge, rt::render::Paint face, double size_pt) {
    rt::render::LineItem l;
    l.x = {x, 1};
    l.y = {y, 1};
    l.style = rt::render::LineStyle::None;
    l.marker = m;
    l.marker_size = size_pt;
    l.color = edge;
    l.edge = edge;
    l.face = face;
    return l;
}

}  // namespace rt_test
