#pragma once
// What the program benchmarks share: a sample file of round forms and a
// program started headless, as its executable starts it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "bench/scratch_folder.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"

namespace bench {

// A landmark data file of m specimens of k landmarks in the scratch folder:
// a round form (its ellipticity growing by 0.03 from one of `groups` groups to
// the next), each landmark moved a little, each specimen scaled, turned and
// moved. Specimen i belongs to group i mod groups + 1; with groups_file the
// group list is written there too.
inline std::filesystem::path round_sample_file(const std::string& name, int m, int k, int groups = 1,
                                               const std::string& groups_file = "") {
    const auto folder = scratch_folder();
    std::mt19937_64 engine(42);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ofstream out(folder / name);
    std::ofstream list;
    if (!groups_file.empty()) list.open(folder / groups_file);
    out.precision(6);
    for (int i = 0; i < m; ++i) {
        const int group = i % groups;
        const double shape = 0.3 + 0.03 * group;
        const double scale = 40 + 40 * u(engine), turn = u(engine) - 0.5, dx = 200 * u(engine), dy = 200 * u(engine);
        for (int j = 0; j < k; ++j) {
            const double a = 2 * std::numbers::pi * j / k;
            const double x = std::cos(a) * (1 + shape * std::cos(2 * a)) + noise(engine);
            const double y = std::sin(a) + noise(engine);
            out << scale * (std::cos(turn) * x - std::sin(turn) * y) + dx << ' '
                << scale * (std::sin(turn) * x + std::cos(turn) * y) + dy << ' ';
        }
        out << scale << '\n';
        if (list.is_open()) list << group + 1 << '\n';
    }
    return folder / name;
}

// Headless runs: the layouts of the source tree, the scripted front end and
// the console captured for as long as the object lives.
class HeadlessRuns {
public:
    HeadlessRuns() {
        rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        rt::console().start_capture();
    }
    ~HeadlessRuns() { rt::console().stop_capture(); }
    HeadlessRuns(const HeadlessRuns&) = delete;
    HeadlessRuns& operator=(const HeadlessRuns&) = delete;

    // A fresh program with its windows open, started as its executable
    // starts it (the runtime's initialise hooks run: its allocator settings).
    template <class Program>
    std::unique_ptr<Program> start() {
        rt::graphics().reset();
        auto program = std::make_unique<Program>();
        rt::install_record(&program->record());
        rt::run_initializers(program->record());
        program->figure_module()(0, {});
        return program;
    }
    // What the last run left: no record, no console text.
    void finish() {
        rt::install_record(nullptr);
        rt::console().take_captured();
    }
};

}  // namespace bench
