// Speed of the runtime's linear algebra on the sizes the programs meet:
// eig_sym of a 196 x 196 covariance matrix (98 landmarks), beside Eigen's own
// solver on the same matrix, and inv of a 103 x 103 thin-plate-spline matrix.
// The argument is the number of specimens: 300 gives a full-rank matrix, 40
// one of rank 39 whose other eigenvalues are rounding noise (few specimens of
// many landmarks, the common case).
#include <benchmark/benchmark.h>

#include <cmath>

#include <Eigen/Eigenvalues>

#include "runtime/linalg.hpp"
#include "runtime/matrix.hpp"
#include "runtime/random.hpp"

namespace {

rt::Matrix covariance_196(int specimens) {
    rt::RandomStream rs;
    const rt::Matrix data = rs.randn(specimens, 196);
    return rt::cov(data);
}

// [K Q; Q' 0] for k random points, K(i, j) = r^2 log r^2 (0 on the diagonal).
rt::Matrix spline_matrix(int k) {
    rt::RandomStream rs;
    const rt::Matrix p = rs.rand(k, 2);
    rt::Matrix l = rt::Matrix::Zero(k + 3, k + 3);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            const double dx = p(i, 0) - p(j, 0);
            const double dy = p(i, 1) - p(j, 1);
            const double r2 = dx * dx + dy * dy;
            l(i, j) = r2 == 0 ? 0.0 : r2 * std::log(r2);
        }
        l(i, k) = l(k, i) = 1;
        l(i, k + 1) = l(k + 1, i) = p(i, 0);
        l(i, k + 2) = l(k + 2, i) = p(i, 1);
    }
    return l;
}

void BM_EigSym196(benchmark::State& state) {
    const rt::Matrix a = covariance_196(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rt::eig_sym(a));
}
BENCHMARK(BM_EigSym196)->Arg(300)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_EigenSelfAdjointSolver196(benchmark::State& state) {
    const rt::Matrix a = covariance_196(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Eigen::SelfAdjointEigenSolver<rt::Matrix> solver(a);
        benchmark::DoNotOptimize(solver.eigenvectors().data());
    }
}
BENCHMARK(BM_EigenSelfAdjointSolver196)->Arg(300)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_InvSpline103(benchmark::State& state) {
    const rt::Matrix l = spline_matrix(100);
    for (auto _ : state) benchmark::DoNotOptimize(rt::inv(l));
}
BENCHMARK(BM_InvSpline103)->Unit(benchmark::kMillisecond);

}  // namespace
