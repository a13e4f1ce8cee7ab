// Reading number text files: a landmark data file of 100,000 specimens of 50
// landmarks (about 100 MB) as the programs save it ("%g " per value, rows
// ended by " \n "), read with the runtime's reader that dload uses. The reading
// runs on several cores: "real_time" gives MB/s of text per second of elapsed
// time, "process_time" per second of processor time of all its threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/scratch_folder.hpp"
#include "runtime/number_text_reader.hpp"
#include "runtime/text.hpp"

namespace {

const std::filesystem::path& sample_file() {
    static const std::filesystem::path path = [] {
        const auto p = bench::scratch_folder() / "numbers.txt";
        std::mt19937_64 gen(20261214);
        std::normal_distribution<double> coordinate(0, 0.3);
        std::string text;
        char buf[32];
        for (int i = 0; i < 100000; ++i) {
            for (int j = 0; j < 101; ++j) {
                const int n = std::snprintf(buf, sizeof buf, "%g ",
                                            j == 100 ? 1 + coordinate(gen) * coordinate(gen) : coordinate(gen));
                text.append(buf, n);
            }
            text += " \n ";
        }
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::atexit([] { std::filesystem::remove(sample_file()); });
        return p;
    }();
    return path;
}

void read_sample(benchmark::State& state, const rt::NumberFileSplit& split) {
    const auto& path = sample_file();
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    for (auto _ : state) benchmark::DoNotOptimize(rt::read_number_file(path, split));
    state.counters["MB/s"] =
        benchmark::Counter(bytes / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadNumberTextFile(benchmark::State& state) { read_sample(state, {}); }
BENCHMARK(BM_ReadNumberTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadNumberTextFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same on one core: each block is one piece, read by the caller.
void BM_ReadNumberTextFileOnOneCore(benchmark::State& state) {
    rt::NumberFileSplit split;
    split.piece = split.block;
    read_sample(state, split);
}
BENCHMARK(BM_ReadNumberTextFileOnOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The edit boxes' conversion of a typed list of numbers.
void BM_Str2num(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += std::to_string(i * 0.731) + (i % 10 == 9 ? "; " : ", ");
    for (auto _ : state) benchmark::DoNotOptimize(rt::str2num(text));
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(text.size()) / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Str2num)->Unit(benchmark::kMicrosecond);

}  // namespace
