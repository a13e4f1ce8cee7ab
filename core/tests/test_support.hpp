#pragma once
// Small helpers shared by the core tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/procrustes.hpp"
#include "runtime/frontend.hpp"
#include "runtime/matrix.hpp"
#include "runtime/random.hpp"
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

// The consensus rule's sweeps spelled out, without a change of method: each
// row turned onto the running mean, the mean rescaled or not, the change
// (or its root) against the threshold.
inline core::Consensus swept_consensus(const rt::Matrix& x, double threshold, bool root_change, bool rescale) {
    rt::Matrix t = x;
    core::centre_and_scale_rows(t);
    const rt::Index n = t.rows(), m = t.cols(), k = (m - 1) / 2;
    rt::Matrix xref = t.row(0);
    for (double xd = 1; xd > threshold;) {
        for (rt::Index i = 0; i < n; ++i) {
            double ct = 0, st = 0;
            for (rt::Index l = 0; l < k; ++l) {
                ct += xref(0, 2 * l) * t(i, 2 * l) + xref(0, 2 * l + 1) * t(i, 2 * l + 1);
                st += t(i, 2 * l) * xref(0, 2 * l + 1) - t(i, 2 * l + 1) * xref(0, 2 * l);
            }
            const double theta = std::atan2(st, ct);
            for (rt::Index l = 0; l < k; ++l) {
                const double a = t(i, 2 * l), b = t(i, 2 * l + 1);
                t(i, 2 * l) = a * std::cos(theta) - b * std::sin(theta);
                t(i, 2 * l + 1) = a * std::sin(theta) + b * std::cos(theta);
            }
        }
        const rt::Matrix old = xref;
        xref = t.colwise().mean();
        if (rescale) xref /= xref.leftCols(m - 1).norm();
        xd = (xref - old).leftCols(m - 1).squaredNorm();
        if (root_change) xd = std::sqrt(xd);
    }
    return {xref, t};
}

// n specimens of k landmarks, each a cloud of random points: no shape in
// common.
inline rt::Matrix clouds(int n, int k) {
    rt::RandomStream rs;
    rt::Matrix x = rs.rand(n, 2 * k + 1);
    x.col(2 * k).setOnes();
    return x;
}

}  // namespace core_test
