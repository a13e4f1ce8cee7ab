#pragma once
// Helpers of the graphics tests: a fresh graphics store per test and render
// scenes to paint on.
#include <gtest/gtest.h>

#include "graphics/graphics.hpp"
#include "graphics/render/scene.hpp"
#include "runtime/frontend.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/test_support.hpp"

namespace rt_test {

// Every test starts and ends with an empty object store.
class FreshGraphics : public ::testing::Test {
protected:
    void SetUp() override { rt::graphics().reset(); }
    void TearDown() override { rt::graphics().reset(); }
};

// An empty object store and the scripted front end, for tests that export or
// show figures.
class ScriptedGraphics : public FreshGraphics {
protected:
    void SetUp() override {
        FreshGraphics::SetUp();
        previous_ = rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
    }
    void TearDown() override {
        rt::set_frontend(std::move(previous_));
        FreshGraphics::TearDown();
    }

private:
    std::unique_ptr<rt::FrontEnd> previous_;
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
inline rt::render::LineItem marker_at(const double* x, const double* y, rt::render::Marker m, rt::render::Rgb edge,
                                      rt::render::Paint face, double size_pt) {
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
