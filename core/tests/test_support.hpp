#pragma once
// Small helpers shared by the core tests.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>
#include "runtime/frontend.hpp"
#include "runtime/matrix.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/test_support.hpp"

namespace core_test {

using rt_test::column;
using rt_test::near;
using rt_test::row;
using rt_test::rows;
using rt_test::TempFolder;

// A configuration row turned by theta about the origin, scaled by s and
// shifted by (dx, dy); the cs slot is kept.
inline rt::Matrix similar(const rt::Matrix& r, double theta, double s, double dx, double dy) {
    rt::Matrix y = r;
    const rt::Index k = (r.cols() - 1) / 2;
    for (rt::Index j = 0; j < k; ++j) {
        const double x = r(0, 2 * j), v = r(0, 2 * j + 1);
        y(0, 2 * j) = s * (x * std::cos(theta) - v * std::sin(theta)) + dx;
        y(0, 2 * j + 1) = s * (x * std::sin(theta) + v * std::cos(theta)) + dy;
    }
    return y;
}

// A scripted front end installed for the scope's lifetime; the current folder
// and the previous front end are restored at its end.
class ScriptedScope {
public:
    ScriptedScope() : start_(std::filesystem::current_path()) {
        auto fe = std::make_unique<rt::ScriptedFrontEnd>();
        fe_ = fe.get();
        previous_ = rt::set_frontend(std::move(fe));
    }
    ~ScriptedScope() {
        std::filesystem::current_path(start_);
        rt::set_frontend(std::move(previous_));
    }
    ScriptedScope(const ScriptedScope&) = delete;
    ScriptedScope& operator=(const ScriptedScope&) = delete;
    rt::ScriptedFrontEnd& frontend() { return *fe_; }
    // The current folder when the scope began.
    const std::filesystem::path& start() const { return start_; }

private:
    std::filesystem::path start_;
    rt::ScriptedFrontEnd* fe_ = nullptr;
    std::unique_ptr<rt::FrontEnd> previous_;
};

}  // namespace core_test
