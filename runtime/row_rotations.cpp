/*
 * Turns rows of q through every rotation chain via the shared kernel, two doubles per vector
 * register.
 */
#include "runtime/row_rotations.hpp"

#include "runtime/row_rotations_kernel.hpp"

namespace rt {

void rotate_rows(double* q, Index n, Index begin, Index end, const std::vector<RotationChain>& chains, const double* cs,
                 const double* ss) {
    using Pair = double __attribute__((vector_size(16)));
    // A 16-byte vector holds two doubles, which the kernel processes together.
    row_rotations_kernel::turn_block<Pair>(q, n, begin, end, chains, cs, ss);
}

}  // namespace rt
