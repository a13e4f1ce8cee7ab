// The rotations with four entries to a register, on processors with AVX2.
// Only this function is compiled for AVX2 (a target attribute, not a flag of
// the whole file), so nothing else of the runtime needs the instructions.
#include "runtime/row_rotations.hpp"
#include "runtime/row_rotations_kernel.hpp"

namespace rt {

#if defined(__x86_64__) && defined(__GNUC__)

bool avx2_rotations_available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) void rotate_rows_avx2(double* q, Index n, Index begin, Index end,
                                                      const std::vector<RotationChain>& chains, const double* cs,
                                                      const double* ss) {
    using Quad = double __attribute__((vector_size(32)));
    row_rotations_kernel::turn_block<Quad>(q, n, begin, end, chains, cs, ss);
}

#else

bool avx2_rotations_available() { return false; }

void rotate_rows_avx2(double* q, Index n, Index begin, Index end, const std::vector<RotationChain>& chains,
                      const double* cs, const double* ss) {
    rotate_rows(q, n, begin, end, chains, cs, ss);
}

#endif

}  // namespace rt
