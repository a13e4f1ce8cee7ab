// Scree plots of the eigenvalues and the test for distinct eigenvalues.
#include "graphics/graphics.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/principal_components.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// The eigenvalues largest first.
rt::Matrix eigenvalues_largest_first(const State& s) {
    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumPCA));
    rt::Matrix escore(1, n - 1);
    // Dmatrix is ascending and read 1-based, so i = 1 takes entry (n-1, n-1), the largest. With
    // NumPCA 5 the row holds diagonal entries 4, 3, 2, 1, all n - 1 eigenvalues.
    for (rt::Index i = 1; i <= n - 1; ++i) escore(0, i - 1) = rt::at(s.analysis.Dmatrix, n - i, n - i);
    return escore;
}

}  // namespace

// Each action here first checks that the analysis has run; analysis_done shows the message itself.
void ScreePlot(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    kit::scree_plot(eigenvalues_largest_first(s), "Scree Plot-Raw Eigenvalues");
}

void ScreePercentages(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    rt::Matrix escore = eigenvalues_largest_first(s);
    const double total = kit::scalar_value(rt::sum(escore));
    // Each eigenvalue becomes its share of the total in percent: eigenvalues 3 and 1 give 75 and
    // 25.
    escore = escore * 100 / total;
    kit::scree_plot(escore, "Scree Plot as Percentage of Variance");
}

void CheckSig(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const double m = static_cast<double>(s.sample.DATA.rows());
    // m is the row count of the loaded data; distinct_eigenvalues weights each pair's statistic by
    // m - 1.
    const int count = distinct_eigenvalues(s.analysis.Dmatrix, kit::scalar_value(s.analysis.NumPCA), m);
    kit::message(rt::format("The number of distinct eigenvalues is %i ", static_cast<double>(count)),
                 "Test for significantly different PCAs");
}

}  // namespace dorvane::actions
