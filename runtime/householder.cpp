#include "runtime/householder.hpp"

#include <algorithm>

#include <Eigen/Householder>
#include <Eigen/QR>

#include "runtime/parallel_product.hpp"

// The block reflectors below use Eigen's internal
// make_block_householder_triangular_factor and householder_qr_inplace_unblocked
// and its panel width of 48, so that the factorisation is Eigen's bit for bit.
// Before moving this pin to another Eigen version, compare them with
// Eigen/src/Householder/BlockHouseholder.h and Eigen/src/QR/HouseholderQR.h and
// run the Householder tests of runtime_tests.
static_assert(EIGEN_WORLD_VERSION == 3 && EIGEN_MAJOR_VERSION == 4 && EIGEN_MINOR_VERSION == 0,
              "householder repeats Eigen 3.4.0's blocked Householder QR: re-check it for this Eigen version");

namespace rt {

namespace {

// Eigen's panel width for blocks of reflectors.
constexpr Index panel_width = 48;

// body(begin, end) over blocks of the columns [0, cols), on every core when
// the work repays the threads.
template <typename Body>
void by_columns(Index rows, Index cols, Index depth, const Body& body) {
    constexpr double parallel_work = 2e6;  // multiply-adds worth the threads
    if (cols < 64 ||
        static_cast<double>(rows) * static_cast<double>(cols) * static_cast<double>(depth) < parallel_work) {
        body(0, cols);
        return;
    }
    for_column_blocks(cols, body);
}

// mat -= V T V' mat (forward) or V T' V' mat, as Eigen's block reflector
// applies it, with T formed once for every block of columns of mat.
template <typename Vectors, typename Coefficients, typename Target>
void apply_block_reflector(Target mat, const Vectors& vectors, const Coefficients& coefficients, bool forward) {
    const Index count = vectors.cols();
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> t(count, count);
    Eigen::internal::make_block_householder_triangular_factor(t, vectors, coefficients);
    const Eigen::TriangularView<const Vectors, Eigen::UnitLower> v(vectors);
    by_columns(mat.rows(), mat.cols(), count, [&](Index begin, Index end) {
        auto part = mat.middleCols(begin, end - begin);
        Matrix tmp = v.adjoint() * part;
        if (forward)
            tmp = t.template triangularView<Eigen::Upper>() * tmp;
        else
            tmp = t.template triangularView<Eigen::Upper>().adjoint() * tmp;
        part.noalias() -= v * tmp;
    });
}

}  // namespace

void householder_qr(Matrix& a, Eigen::VectorXd& coefficients) {
    const Index rows = a.rows(), cols = a.cols();
    const Index size = std::min(rows, cols);
    coefficients.resize(size);
    Eigen::VectorXd temp(cols);
    const Index block = std::min(panel_width, size);
    for (Index k = 0; k < size; k += block) {
        const Index width = std::min(size - k, block);
        const Index trailing = cols - k - width;
        const Index height = rows - k;
        Eigen::Block<Matrix> panel = a.block(k, k, height, width);
        Eigen::Block<Eigen::VectorXd, Eigen::Dynamic, 1> h = coefficients.segment(k, width);
        Eigen::internal::householder_qr_inplace_unblocked(panel, h, temp.data());
        if (trailing > 0) apply_block_reflector(a.block(k, k + width, height, trailing), panel, h, false);
    }
}

void apply_householder_q(const Matrix& factor, const Eigen::VectorXd& coefficients, Eigen::Ref<Matrix> x) {
    const Index length = coefficients.size();
    const Index rows = factor.rows();
    if (length < panel_width || x.cols() <= 1) {
        // Eigen applies few reflectors one by one.
        const auto q = Eigen::HouseholderSequence<Matrix, Eigen::VectorXd>(factor, coefficients);
        by_columns(rows, x.cols(), length, [&](Index begin, Index end) {
            auto part = x.middleCols(begin, end - begin);
            part.applyOnTheLeft(q);
        });
        return;
    }
    // Eigen's blocks of reflectors, from the last block to the first.
    const Index block = length < 2 * panel_width ? (length + 1) / 2 : panel_width;
    for (Index i = 0; i < length; i += block) {
        const Index end = length - i;
        const Index k = std::max<Index>(0, end - block);
        const Index width = end - k;
        const Eigen::Block<const Matrix> vectors = factor.block(k, k, rows - k, width);
        apply_block_reflector(x.bottomRows(rows - k), vectors, coefficients.segment(k, width), true);
    }
}

}  // namespace rt
