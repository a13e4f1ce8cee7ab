#pragma once
// Generated samples of the sizes real studies bring: many specimens of
// landmarks, and few specimens of outlines of many points. The generator is
// our own (splitmix64 and Box-Muller), so a sample is the same on every
// standard library.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace large_samples {

class Normal {
public:
    explicit Normal(std::uint64_t seed) : state_(seed) {}
    double operator()() {
        const double u1 = uniform(), u2 = uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }
    double uniform() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // strictly inside (0, 1)
    }

private:
    std::uint64_t state_;
};

// m specimens of k points on a closed outline r(a) = 1 + sum over harmonics
// h = 2..harmonics of (c_h cos ha + s_h sin ha), the coefficients drawn per
// specimen with a spread that falls with h, each point moved by `noise`;
// every specimen at its own size, turn and place; cs last.
inline std::vector<std::vector<double>> outlines(int m, int k, int harmonics, double noise, std::uint64_t seed) {
    Normal n(seed);
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(m));
    for (auto& row : rows) {
        std::vector<double> c(static_cast<std::size_t>(harmonics + 1)), s(c.size());
        for (int h = 2; h <= harmonics; ++h) {
            c[static_cast<std::size_t>(h)] = n() * 0.08 / h;
            s[static_cast<std::size_t>(h)] = n() * 0.05 / (h * h);
        }
        const double size = 40 + 20 * n.uniform(), turn = 0.6 * (n.uniform() - 0.5);
        const double dx = 100 * n.uniform(), dy = 100 * n.uniform();
        for (int j = 0; j < k; ++j) {
            const double a = 2 * std::numbers::pi * j / k;
            double r = 1;
            for (int h = 2; h <= harmonics; ++h)
                r +=
                    c[static_cast<std::size_t>(h)] * std::cos(h * a) + s[static_cast<std::size_t>(h)] * std::sin(h * a);
            const double px = 1.3 * r * std::cos(a) + noise * n(), py = r * std::sin(a) + noise * n();
            row.push_back(size * (px * std::cos(turn) - py * std::sin(turn)) + dx);
            row.push_back(size * (px * std::sin(turn) + py * std::cos(turn)) + dy);
        }
        row.push_back(size);
    }
    return rows;
}

// As a landmark data file, ten significant digits per value.
inline void write(const std::filesystem::path& file, const std::vector<std::vector<double>>& rows) {
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) return;
    for (const auto& row : rows) {
        for (double v : row) std::fprintf(f, "%.10g ", v);
        std::fputc('\n', f);
    }
    std::fclose(f);
}

}  // namespace large_samples
