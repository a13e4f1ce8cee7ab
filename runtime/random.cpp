#include "runtime/random.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

void RandomStream::seed(std::uint64_t s) {
    engine_.seed(s);
    injected_.clear();
}

double RandomStream::rand() {
    if (!injected_.empty()) {
        const double d = injected_.front();
        injected_.pop_front();
        return d;
    }
    return uniform_from_bits(engine_());
}

double RandomStream::uniform_from_bits(std::uint64_t bits) {
    // The top 52 bits k give (k + 0.5) / 2^52, exact in a double: from 2^-53
    // to 1 - 2^-53, never 0 and never 1. (With 53 bits, k + 0.5 is not exact
    // above 2^52 and the largest k rounded to 1.)
    const std::uint64_t k = bits >> 12;
    return (static_cast<double>(k) + 0.5) * 0x1.0p-52;
}

Matrix RandomStream::rand(Index rows, Index cols) {
    Matrix m(std::max<Index>(rows, 0), std::max<Index>(cols, 0));
    for (Index i = 0; i < m.size(); ++i) m.data()[i] = rand();
    return m;
}

double RandomStream::randn() {
    // Box-Muller on two uniform draws; the second normal of the pair is not
    // kept, so each normal draw uses exactly two uniform draws.
    const double u1 = rand();
    const double u2 = rand();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

Matrix RandomStream::randn(Index rows, Index cols) {
    Matrix m(std::max<Index>(rows, 0), std::max<Index>(cols, 0));
    for (Index i = 0; i < m.size(); ++i) m.data()[i] = randn();
    return m;
}

void RandomStream::inject_uniform(const std::vector<double>& draws) {
    injected_.insert(injected_.end(), draws.begin(), draws.end());
}

void RandomStream::clear_injected() { injected_.clear(); }

RandomStream& random_stream() {
    static RandomStream stream;
    return stream;
}

}  // namespace rt
