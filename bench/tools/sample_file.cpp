// Writes a landmark data file for the scale benchmarks:
//   shapes_sample SPECIMENS LANDMARKS FILE [SEED]
// Each specimen is a closed outline with its own smooth departures (a few
// harmonics) and its own noise at every landmark, at its own size, turn and
// place; values in "%.8g" (about ten characters each), cs last.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::uint64_t state = 1;

double uniform() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
}

double normal() { return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: shapes_sample SPECIMENS LANDMARKS FILE [SEED]\n");
        return 2;
    }
    const long m = std::atol(argv[1]);
    const int k = std::atoi(argv[2]);
    if (argc > 4) state = std::strtoull(argv[4], nullptr, 10);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (m < 1 || k < 3 || !f) {
        std::fprintf(stderr, "shapes_sample: bad arguments or cannot write %s\n", argv[3]);
        return 2;
    }
    constexpr int harmonics = 6;
    std::vector<double> ca(static_cast<std::size_t>(k)), sa(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const double a = 2 * std::numbers::pi * j / k;
        ca[static_cast<std::size_t>(j)] = std::cos(a);
        sa[static_cast<std::size_t>(j)] = std::sin(a);
    }
    std::string line;
    char buf[64];
    for (long i = 0; i < m; ++i) {
        double c[harmonics + 1], s[harmonics + 1];
        for (int h = 2; h <= harmonics; ++h) c[h] = 0.08 * normal() / h, s[h] = 0.05 * normal() / (h * h);
        const double size = 40 + 40 * uniform(), turn = uniform() - 0.5;
        const double dx = 100 + 100 * uniform(), dy = 100 + 100 * uniform();
        const double ct = std::cos(turn), st = std::sin(turn);
        line.clear();
        for (int j = 0; j < k; ++j) {
            const double a = 2 * std::numbers::pi * j / k;
            double r = 1;
            for (int h = 2; h <= harmonics; ++h) r += c[h] * std::cos(h * a) + s[h] * std::sin(h * a);
            const double px = 1.3 * r * ca[static_cast<std::size_t>(j)] + 0.01 * normal();
            const double py = r * sa[static_cast<std::size_t>(j)] + 0.01 * normal();
            std::snprintf(buf, sizeof buf, "%.8g %.8g ", size * (px * ct - py * st) + dx,
                          size * (px * st + py * ct) + dy);
            line += buf;
        }
        std::snprintf(buf, sizeof buf, "%.8g\n", size);
        line += buf;
        std::fwrite(line.data(), 1, line.size(), f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
