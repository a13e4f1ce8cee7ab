// Large analyses hold their results: the components of a generated landmark
// sample and of a generated outline sample (fewer specimens than variables)
// as this program first computed them, to 1e-9 relative.
#include <cmath>
#include <fstream>
#include <sstream>

#include "dorvane_fixture.hpp"
#include "large_samples.hpp"
#include "runtime/tests/source_paths.hpp"

namespace {

using DorvaneLargeAnalysis = DorvaneTest;

struct Component {
    rt::Index column = 0;  // 1-based, as in Dmatrix
    double eigenvalue = 0, sum_of_squares = 0;
    double scores[5] = {};  // specimens 1 to 5
};

std::vector<Component> recorded(const std::string& name) {
    std::ifstream in(std::filesystem::path(SHAPES_TEST_DATA) / name);
    std::vector<Component> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        std::istringstream fields(line);
        Component c;
        fields >> c.column >> c.eigenvalue >> c.sum_of_squares;
        for (double& s : c.scores) fields >> s;
        out.push_back(c);
    }
    return out;
}

bool close(double a, double b) { return std::abs(a - b) <= 1e-9 * std::abs(b); }

// Every recorded eigenvalue; the scores of the components whose eigenvalue
// is apart from its neighbours by 1e-4 of the largest or more (rounding
// turns a vector by about 1e-16 of the largest eigenvalue over that gap;
// those of closer eigenvalues may turn within their group), to 1e-9 of the
// component's length; every other eigenvalue below the smallest recorded
// one by a factor of 1e-8 or more (rounding noise of a rank-deficient
// covariance matrix).
void expect_recorded(const dorvane::State& s, const std::string& name) {
    const std::vector<Component> want = recorded(name);
    ASSERT_FALSE(want.empty()) << name;
    const rt::Index p = s.analysis.Dmatrix.rows();
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Component& c = want[i];
        ASSERT_LE(c.column, p);
        const rt::Index j = c.column - 1;
        EXPECT_TRUE(close(s.analysis.Dmatrix(j, j), c.eigenvalue))
            << name << " eigenvalue " << c.column << ": " << s.analysis.Dmatrix(j, j) << " against " << c.eigenvalue;
        const double gap = 1e-4 * want.back().eigenvalue;
        const double below = i > 0 ? want[i - 1].eigenvalue : 0,
                     above = i + 1 < want.size() ? want[i + 1].eigenvalue : HUGE_VAL;
        if (c.eigenvalue - below < gap || above - c.eigenvalue < gap) continue;
        EXPECT_TRUE(close(s.analysis.PCAScores.col(j).squaredNorm(), c.sum_of_squares))
            << name << " component " << c.column;
        const double length = std::sqrt(c.sum_of_squares);
        for (int k = 0; k < 5; ++k)
            EXPECT_LE(std::abs(s.analysis.PCAScores(k, j) - c.scores[k]), 1e-9 * length)
                << name << " component " << c.column << " specimen " << k + 1 << ": " << s.analysis.PCAScores(k, j)
                << " against " << c.scores[k];
    }
    for (rt::Index j = 0; j < want.front().column - 1; ++j)
        EXPECT_LE(std::abs(s.analysis.Dmatrix(j, j)), 1e-8 * want.front().eigenvalue)
            << name << " eigenvalue " << j + 1;
}

TEST_F(DorvaneLargeAnalysis, LandmarkSampleKeepsItsComponents) {
    large_samples::write(work_ / "landmarks.txt", large_samples::outlines(1000, 25, 8, 0.01, 1));
    act_with_file("LoadData", (work_ / "landmarks.txt").string());
    act("NoGroupList");
    expect_recorded(state(), "large_landmarks.txt");
}

TEST_F(DorvaneLargeAnalysis, OutlineSampleOfFewSpecimensKeepsItsComponents) {
    large_samples::write(work_ / "outlines.txt", large_samples::outlines(68, 500, 12, 0.002, 2));
    act_with_file("LoadData", (work_ / "outlines.txt").string());
    act("NoGroupList");
    expect_recorded(state(), "large_outlines.txt");
}

}  // namespace
