#include "runtime/tridiagonal_eigen.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <Eigen/Eigenvalues>
#include <Eigen/Jacobi>

#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"
#include "runtime/parallel_product.hpp"
#include "runtime/row_rotations.hpp"

// The steps below repeat those of Eigen 3.4.0's SelfAdjointEigenSolver
// operation for operation (tridiagonal_qr_step, the deflation test and the
// final selection sort of computeFromTridiagonal_impl), and call its
// internal tridiagonalization_inplace and the reflectors' evaluation by
// applyHouseholderOnTheLeft, so that the results are Eigen's bit for bit.
// Before moving this pin to another Eigen version, compare those routines in
// Eigen/src/Eigenvalues/SelfAdjointEigenSolver.h, Tridiagonalization.h and
// Householder/HouseholderSequence.h with the code here, and run the
// TridiagonalEigen tests of runtime_tests.
static_assert(EIGEN_WORLD_VERSION == 3 && EIGEN_MAJOR_VERSION == 4 && EIGEN_MINOR_VERSION == 0,
              "tridiagonal_eigen repeats Eigen 3.4.0's symmetric QR solver: re-check it for this Eigen version");

namespace rt {

namespace {

// Rotations gathered in runs of chains; a run is applied to blocks of rows
// on every core.
class RotationRuns {
public:
    explicit RotationRuns(Matrix& q) : q_(q), wide_(avx2_rotations_available()) {
        cs_.reserve(run_length);
        ss_.reserve(run_length);
    }
    void add(Index k, const Eigen::JacobiRotation<double>& rot) {
        // Eigen leaves the columns alone for the identity (which keeps a -0),
        // so it ends a chain.
        if (rot.c() == 1.0 && rot.s() == 0.0) return;
        if (chains_.empty() || chains_.back().first + chains_.back().count != k) chains_.push_back({k, 0, cs_.size()});
        ++chains_.back().count;
        cs_.push_back(rot.c());
        ss_.push_back(rot.s());
    }
    // Called between QR steps.
    void flush_if_full() {
        if (cs_.size() >= run_length) flush();
    }
    void flush() {
        if (chains_.empty()) return;
        const Index n = q_.rows();
        const auto body = [&](Index begin, Index end) {
            if (wide_)
                rotate_rows_avx2(q_.data(), n, begin, end, chains_, cs_.data(), ss_.data());
            else
                rotate_rows(q_.data(), n, begin, end, chains_, cs_.data(), ss_.data());
        };
        if (n < parallel_order)
            body(0, n);
        else
            parallel_for(n, rows_per_block, body);
        chains_.clear();
        cs_.clear();
        ss_.clear();
    }

private:
    static constexpr std::size_t run_length = std::size_t{1} << 16;
    // Below this order the threads cost more than they save.
    static constexpr Index parallel_order = 256;
    static constexpr Index rows_per_block = 32;
    Matrix& q_;
    const bool wide_;
    std::vector<RotationChain> chains_;
    std::vector<double> cs_, ss_;
};

// One implicit symmetric QR step with a Wilkinson shift on the unreduced
// block [start, end] of the tridiagonal matrix, as Eigen computes it.
void qr_step(double* diag, double* subdiag, Index start, Index end, RotationRuns& runs) {
    const double td = (diag[end - 1] - diag[end]) * 0.5;
    const double e = subdiag[end - 1];
    double mu = diag[end];
    if (td == 0.0) {
        mu -= std::abs(e);
    } else if (e != 0.0) {
        const double e2 = e * e;
        const double h = Eigen::numext::hypot(td, e);
        if (e2 == 0.0)
            mu -= e / ((td + (td > 0.0 ? h : -h)) / e);
        else
            mu -= e2 / (td + (td > 0.0 ? h : -h));
    }
    double x = diag[start] - mu;
    double z = subdiag[start];
    for (Index k = start; k < end && z != 0.0; ++k) {
        Eigen::JacobiRotation<double> rot;
        rot.makeGivens(x, z);
        const double c = rot.c(), s = rot.s();
        const double sdk = s * diag[k] + c * subdiag[k];
        const double dkp1 = s * subdiag[k] + c * diag[k + 1];
        diag[k] = c * (c * diag[k] - s * subdiag[k]) - s * (c * subdiag[k] - s * diag[k + 1]);
        diag[k + 1] = s * sdk + c * dkp1;
        subdiag[k] = c * sdk - s * dkp1;
        if (k > start) subdiag[k - 1] = c * subdiag[k - 1] - s * z;
        x = subdiag[k];
        if (k < end - 1) {
            z = -s * subdiag[k + 1];
            subdiag[k + 1] = c * subdiag[k + 1];
        }
        runs.add(k, rot);
    }
}

// The orthogonal matrix of the reduction from the reflectors that Eigen's
// tridiagonalisation leaves below the subdiagonal of q: the operations of
// Eigen's evaluation of the reflectors in place (reflector k applied to
// rows and columns k + 1 onwards, k from the last down to the first), done
// on blocks of columns on every core. Each column goes through the same
// operations whatever block it is in.
void form_reduction(Matrix& q, const Eigen::VectorXd& coefficients) {
    const Index n = q.rows();
    Matrix reflectors = large_matrix(n, n);
    reflectors = q;
    q.setIdentity();
    const auto body = [&](Index begin, Index end) {
        Eigen::VectorXd workspace(end - begin);
        for (Index k = n - 2; k >= 0; --k) {
            const Index first = std::max(begin, k + 1);
            if (first >= end) continue;
            q.block(k + 1, first, n - k - 1, end - first)
                .applyHouseholderOnTheLeft(reflectors.col(k).tail(n - k - 2), coefficients(k), workspace.data());
        }
    };
    constexpr Index columns_per_block = 32;
    if (n < 256)
        body(0, n);
    else
        for_column_blocks(n, columns_per_block, body);
}

}  // namespace

bool tridiagonal_eigen(const Matrix& a, Matrix& vectors, Eigen::VectorXd& values) {
    const Index n = a.rows();
    // NaN or Inf would only run the steps to their limit.
    for (Index j = 0; j < n; ++j)
        if (!a.col(j).tail(n - j).allFinite()) return false;
    Matrix& q = vectors;
    q = large_matrix(n, n);
    q = a.triangularView<Eigen::Lower>();
    // Entries brought into [-1, 1], so that no square below overflows.
    double scale = q.cwiseAbs().maxCoeff();
    if (scale == 0.0) scale = 1.0;
    q.triangularView<Eigen::Lower>() /= scale;
    Eigen::VectorXd& diag = values;
    diag.resize(n);
    Eigen::VectorXd subdiag(std::max<Index>(n - 1, 0));
    Eigen::VectorXd coefficients(std::max<Index>(n - 1, 0));
    Eigen::internal::tridiagonalization_inplace(q, diag, subdiag, coefficients, false);
    form_reduction(q, coefficients);

    constexpr Index max_iterations = 30;
    const double considered_zero = std::numeric_limits<double>::min();
    const double precision_inv = 1.0 / std::numeric_limits<double>::epsilon();
    RotationRuns runs(q);
    Index end = n - 1;
    Index start = 0;
    Index iterations = 0;
    while (end > 0) {
        for (Index i = start; i < end; ++i) {
            if (std::abs(subdiag[i]) < considered_zero) {
                subdiag[i] = 0.0;
            } else {
                // |subdiag| <= eps sqrt(|diag i| + |diag i+1|), scaled against underflow.
                const double scaled = precision_inv * subdiag[i];
                if (scaled * scaled <= std::abs(diag[i]) + std::abs(diag[i + 1])) subdiag[i] = 0.0;
            }
        }
        while (end > 0 && subdiag[end - 1] == 0.0) --end;
        if (end <= 0) break;
        if (++iterations > max_iterations * n) break;
        start = end - 1;
        while (start > 0 && subdiag[start - 1] != 0.0) --start;
        qr_step(diag.data(), subdiag.data(), start, end, runs);
        runs.flush_if_full();
    }
    runs.flush();
    if (iterations > max_iterations * n) return false;

    // Selection of the smallest remaining value, swapping as Eigen does
    // (ties keep the order it gives them).
    for (Index i = 0; i + 1 < n; ++i) {
        Index k;
        diag.segment(i, n - i).minCoeff(&k);
        if (k > 0) {
            std::swap(diag[i], diag[k + i]);
            q.col(i).swap(q.col(k + i));
        }
    }
    diag *= scale;
    return true;
}

}  // namespace rt
