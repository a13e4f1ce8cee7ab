#include "runtime/random.hpp"

#include <algorithm>
#include <array>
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

namespace {

// The logarithm and cosine of the normal draws, computed here with plain
// arithmetic in a fixed order (frexp and sqrt are exact or correctly rounded
// everywhere), so a seeded run gives the same normals with every maths
// library; the library's log and cos may differ in the last bit.

// Natural logarithm of x > 0 (finite), to about one unit in the last place.
double stream_log(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // x = m 2^e, m in [0.5, 1)
    if (m < std::numbers::sqrt2 / 2) {
        m *= 2;
        --e;
    }
    // m in [sqrt(1/2), sqrt(2)): log m = 2 atanh(s), s = (m - 1) / (m + 1),
    // |s| < 0.172, so the odd series to s^23 is exact to rounding.
    const double f = m - 1;  // exact
    const double sv = f / (2 + f);
    const double z = sv * sv;
    double p = 1.0 / 23;
    for (int k = 21; k >= 3; k -= 2) p = p * z + 1.0 / k;
    const double log_m = 2 * sv + 2 * sv * (z * p);
    // ln 2 split so that e * ln2_hi is exact.
    constexpr double ln2_hi = 6.93147180369123816490e-01;
    constexpr double ln2_lo = 1.90821492927058770002e-10;
    return e * ln2_hi + (log_m + e * ln2_lo);
}

// Taylor coefficients (-1)^k / (2k + offset)!, offset 0 for cos, 1 for sin.
template <int N>
constexpr std::array<double, N> series_coefficients(int offset) {
    std::array<double, N> coef{};
    double c = 1;
    for (int n = 2; n <= offset; ++n) c /= n;
    for (int k = 0; k < N; ++k) {
        coef[k] = (k % 2 == 0) ? c : -c;
        c /= static_cast<double>((2 * k + 1 + offset) * (2 * k + 2 + offset));
    }
    return coef;
}
constexpr auto cos_coef = series_coefficients<11>(0);  // to x^20
constexpr auto sin_coef = series_coefficients<10>(1);  // to x^19

// The series for |x| <= pi / 4.
double cos_series(double x) {
    const double z = x * x;
    double p = 0;
    for (int k = static_cast<int>(cos_coef.size()) - 1; k >= 0; --k) p = p * z + cos_coef[k];
    return p;
}

double sin_series(double x) {
    const double z = x * x;
    double p = 0;
    for (int k = static_cast<int>(sin_coef.size()) - 1; k >= 0; --k) p = p * z + sin_coef[k];
    return x * p;
}

// cos(2 pi t) for t in [0, 1], folded to an eighth of a turn with exact
// subtractions; quarter and half turns give exactly 0 and -1.
double stream_cos_turn(double t) {
    if (t > 0.5) t = 1 - t;
    double sign = 1;
    if (t > 0.25) {
        t = 0.5 - t;
        sign = -1;
    }
    if (t > 0.125) return sign * sin_series(2 * std::numbers::pi * (0.25 - t));
    return sign * cos_series(2 * std::numbers::pi * t);
}

}  // namespace

double RandomStream::randn() {
    // Box-Muller on two uniform draws; the second normal of the pair is not
    // kept, so each normal draw uses exactly two uniform draws.
    const double u1 = rand();
    const double u2 = rand();
    return std::sqrt(-2.0 * stream_log(u1)) * stream_cos_turn(u2);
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
