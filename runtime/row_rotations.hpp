#pragma once
// The rotations of the tridiagonal QR steps applied to rows of the matrix of
// eigenvectors: runs of Givens rotations in consecutive column planes, each
// row turned by every rotation in order. Every entry gets exactly the
// products and sums of Eigen's rotation of two columns (c x - s y and
// s x + c y, each rounded on its own), whatever the width of the registers
// used, so every version below gives the same bits.
#include <cstddef>
#include <vector>

#include "runtime/matrix.hpp"

namespace rt {

// Rotations in the planes (first, first + 1), (first + 1, first + 2), ...:
// one QR step chasing its bulge. Rotation t has cosine cs[at + t] and sine
// ss[at + t].
struct RotationChain {
    Index first, count;
    std::size_t at;
};

// Rows [begin, end) of the column-major n x n matrix q through every chain
// in order, with two entries to a register.
void rotate_rows(double* q, Index n, Index begin, Index end, const std::vector<RotationChain>& chains, const double* cs,
                 const double* ss);

// True when the processor runs rotate_rows_avx2.
bool avx2_rotations_available();

// rotate_rows with four entries to a register (AVX2); only where
// avx2_rotations_available().
void rotate_rows_avx2(double* q, Index n, Index begin, Index end, const std::vector<RotationChain>& chains,
                      const double* cs, const double* ss);

}  // namespace rt
