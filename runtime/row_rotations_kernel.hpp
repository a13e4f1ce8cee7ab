#pragma once
// The loops of rotate_rows, for vectors of any width; included by
// row_rotations.cpp and row_rotations_avx2.cpp, each with its own width.
#include <cstring>
#include <vector>

#include "runtime/row_rotations.hpp"

namespace rt::row_rotations_kernel {

// Rows [row, row + R) of q times the rotations of a chain: columns k and
// k + 1 become c col_k - s col_k+1 and s col_k + c col_k+1. Column k + 1 as
// turned by rotation k is held in registers for rotation k + 1, so each
// entry is read and written once per chain.
template <typename V, int R>
[[gnu::always_inline]] inline void turn_rows(double* q, Index n, Index row, const RotationChain& chain,
                                             const double* cs, const double* ss) {
    constexpr int lanes = sizeof(V) / sizeof(double);
    constexpr int parts = R / lanes;
    double* col = q + chain.first * n + row;
    V carry[parts];
    for (int p = 0; p < parts; ++p) std::memcpy(&carry[p], col + p * lanes, sizeof(V));
    for (Index t = 0; t < chain.count; ++t) {
        double* const next = col + n;
        const double c = cs[chain.at + t], s = ss[chain.at + t];
        for (int p = 0; p < parts; ++p) {
            V y;
            std::memcpy(&y, next + p * lanes, sizeof(V));
            const V x = c * carry[p] - s * y;
            std::memcpy(col + p * lanes, &x, sizeof(V));
            carry[p] = s * carry[p] + c * y;
        }
        col = next;
    }
    for (int p = 0; p < parts; ++p) std::memcpy(col + p * lanes, &carry[p], sizeof(V));
}

// Rows [begin, end) of q through every chain in order, eight rows at a time
// (they stay in the cache from one chain to the next), the rest one by one.
template <typename V>
[[gnu::always_inline]] inline void turn_block(double* q, Index n, Index begin, Index end,
                                              const std::vector<RotationChain>& chains, const double* cs,
                                              const double* ss) {
    Index row = begin;
    for (; row + 8 <= end; row += 8)
        for (const RotationChain& chain : chains) turn_rows<V, 8>(q, n, row, chain, cs, ss);
    for (; row < end; ++row)
        for (const RotationChain& chain : chains) turn_rows<double, 1>(q, n, row, chain, cs, ss);
}

}  // namespace rt::row_rotations_kernel
