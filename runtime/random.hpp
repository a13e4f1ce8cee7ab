#pragma once
// The program-wide random stream: one per run, fixed default seed, so a run
// repeats itself. Tests inject draws through the same interface.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "runtime/matrix.hpp"

namespace rt {

class RandomStream {
public:
    static constexpr std::uint64_t default_seed = 5489u;

    RandomStream() { seed(default_seed); }
    void seed(std::uint64_t s);

    // Uniform strictly inside (0, 1).
    // Reference: Matsumoto & Nishimura 1998; Nishimura 2000 (the 64-bit Mersenne twister).
    double rand();
    Matrix rand(Index rows, Index cols);  // filled in column order; a size below 0 counts as 0
    // The uniform draw made from 64 bits of the engine.
    static double uniform_from_bits(std::uint64_t bits);
    // Standard normal, by one algorithm of our own (same on every library).
    // Reference: Box & Muller 1958.
    double randn();
    Matrix randn(Index rows, Index cols);

    // Draws queued here are returned by rand() before the engine is used.
    void inject_uniform(const std::vector<double>& draws);
    void clear_injected();

private:
    std::mt19937_64 engine_;
    std::deque<double> injected_;
};

// The stream of this run.
RandomStream& random_stream();

}  // namespace rt
