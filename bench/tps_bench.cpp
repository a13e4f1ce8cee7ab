// TPS files of 10,000 specimens of 100 landmarks: the read alone, the read
// and the numbers of a Procrustes view, the read followed by a Procrustes view (consensus, reference form, fit, drawing
// every landmark of every specimen and the reference form), and Quorvid's load and Procrustes view as a user runs them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>

#include "bench/scratch_folder.hpp"
#include "core/procrustes.hpp"
#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "programs/quorvid/program.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "runtime/console.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"
#include "stats/consensus.hpp"
#include "tps/tps_reader.hpp"

namespace {

constexpr int kSpecimens = 10000;
constexpr int kLandmarks = 100;

// A TPS file as digitising software writes it: a header with a label, one
// landmark a line, image, identifier and scale lines; CR LF line ends.
const std::filesystem::path& tps_file() {
    static const std::filesystem::path path = [] {
        const auto p = bench::scratch_folder() / "tps_bench_10000x100.tps";
        std::mt19937_64 engine(7);
        std::normal_distribution<double> noise(0.0, 0.02);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::ofstream out(p, std::ios::binary);
        out.setf(std::ios::fixed);
        out.precision(5);
        for (int i = 0; i < kSpecimens; ++i) {
            const double scale = 400 + 400 * u(engine), turn = u(engine) - 0.5;
            const double dx = 2000 * u(engine), dy = 2000 * u(engine);
            out << "LM=" << kLandmarks << " specimen " << i + 1 << "\r\n";
            for (int j = 0; j < kLandmarks; ++j) {
                const double a = 2 * std::numbers::pi * j / kLandmarks;
                const double x = std::cos(a) * (1 + 0.3 * std::cos(2 * a)) + noise(engine);
                const double y = std::sin(a) + noise(engine);
                out << scale * (std::cos(turn) * x - std::sin(turn) * y) + dx << ' '
                    << scale * (std::sin(turn) * x + std::cos(turn) * y) + dy << "\r\n";
            }
            out << "IMAGE=specimen" << i + 1 << ".jpg\r\nID=" << i << "\r\nSCALE=0.0125\r\n";
        }
        return p;
    }();
    return path;
}

void BM_ReadTps(benchmark::State& st) {
    const auto& file = tps_file();
    for (auto _ : st) {
        std::optional<tps::TpsSample> s = tps::read_tps(file, tps::Scaling::per_record);
        benchmark::DoNotOptimize(s->y.data());
    }
}
BENCHMARK(BM_ReadTps)->Unit(benchmark::kMillisecond);

// The numbers of the Procrustes view without its drawing: registration,
// superimposition, the reference form and the fit.
void BM_ReadTpsAndProcrustesFit(benchmark::State& st) {
    const auto& file = tps_file();
    rt::console().start_capture();
    for (auto _ : st) {
        std::optional<tps::TpsSample> s = tps::read_tps(file, tps::Scaling::per_record);
        const rt::Matrix data = stats::getconsensuspca(quorvid::baseregcs(s->y, 1, 2)).xpt;
        const rt::Matrix sdata = quorvid::sortsize(data);
        const rt::Matrix reference =
            quorvid::reference_form(data, sdata, {}, quorvid::ConsensusKind::principal_axes, 1, 2, false);
        benchmark::DoNotOptimize(core::getpsup(data, reference).data());
    }
    rt::console().stop_capture();
}
BENCHMARK(BM_ReadTpsAndProcrustesFit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTpsAndProcrustesView(benchmark::State& st) {
    const auto& file = tps_file();
    rt::console().start_capture();
    for (auto _ : st) {
        st.PauseTiming();
        rt::graphics().reset();
        rt::figure();
        st.ResumeTiming();

        std::optional<tps::TpsSample> s = tps::read_tps(file, tps::Scaling::per_record);
        const rt::Matrix data = stats::getconsensuspca(quorvid::baseregcs(s->y, 1, 2)).xpt;
        const rt::Matrix sdata = quorvid::sortsize(data);
        const rt::Matrix reference =
            quorvid::reference_form(data, sdata, {}, quorvid::ConsensusKind::principal_axes, 1, 2, false);
        display::showshape(core::getpsup(data, reference), "bo");
        display::showshape(reference, "r+");
        benchmark::DoNotOptimize(rt::graphics().axes(rt::gca()).children.size());
    }
    rt::graphics().reset();
    rt::console().stop_capture();
}
BENCHMARK(BM_ReadTpsAndProcrustesView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same as a user meets it: Quorvid headless, LoadTPSScale (which draws
// the registered sample) and ShowProcrustes.
void BM_QuorvidLoadAndShowProcrustes(benchmark::State& st) {
    const auto& file = tps_file();
    rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
    rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
    rt::console().start_capture();
    for (auto _ : st) {
        st.PauseTiming();
        rt::graphics().reset();
        auto program = std::make_unique<quorvid::Program>();
        rt::install_record(&program->record());
        program->figure_module()(0, {});
        rt::scripted_frontend().queue_file(file.string());
        st.ResumeTiming();

        program->act("LoadTPSScale");
        program->act("ShowProcrustes");
        benchmark::DoNotOptimize(program->state.data.data());

        st.PauseTiming();
        rt::install_record(nullptr);
        rt::console().take_captured();
        st.ResumeTiming();
    }
    rt::graphics().reset();
    rt::console().stop_capture();
}
BENCHMARK(BM_QuorvidLoadAndShowProcrustes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
