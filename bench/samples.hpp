#pragma once
// Samples for the benchmarks: n specimens of k landmarks around an ellipse,
// each with its own departures, place, size and orientation; cs last. The
// same arguments give the same sample on every machine.
#include <cmath>

#include "runtime/matrix.hpp"

namespace bench {

inline rt::Matrix sample(int n, int k, double shift, unsigned seed) {
    rt::Matrix x(n, 2 * k + 1);
    unsigned state = seed;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    };
    for (int i = 0; i < n; ++i) {
        const double theta = 0.3 * noise(), s = 1 + 0.2 * noise();
        for (int j = 0; j < k; ++j) {
            const double a = 2 * 3.141592653589793 * j / k;
            const double px = 2 * std::cos(a) + 0.05 * noise() + (j == 3 ? shift : 0);
            const double py = std::sin(a) + 0.05 * noise();
            x(i, 2 * j) = s * (px * std::cos(theta) - py * std::sin(theta)) + noise();
            x(i, 2 * j + 1) = s * (px * std::sin(theta) + py * std::cos(theta)) + noise();
        }
        x(i, 2 * k) = 10 * s;
    }
    return x;
}

}  // namespace bench
