// How soon an export of a large view tells the window how far it has come,
// and how long the user's Escape may wait: Quorvid loads 83,334 specimens of
// 12 landmarks (1,000,008 markers drawn) and exports the view as a user does
// (the TIFF image, the EPS file, the clipboard), through a front end that
// notes the time of every report of the long work. Each report is where the
// window repaints and where a stop the user asked for is heard.
//
// Each case reports, in seconds:
//   first_s     from the export's start to its first report
//   longest_s   the longest time between two reports in a row
//   tail_s      from the last report to the end of the drawing (the long
//               work's end)
//   after_s     from there to the end of the action (the file put in place)
//   reports     how many reports there were
// and, as its label, what ran at the longest wait's end. The cases
// "..._every_check" report at every check for the user's stop, so that their
// gaps are those between the checks. With
// SHAPES_BENCH_SMOKE set (the CI smoke run) the sample has 500 specimens, with
// SHAPES_BENCH_PROGRESS_SPECIMENS set that many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/program_bench.hpp"
#include "graphics/dispatch.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/quorvid/program.hpp"
#include "runtime/long_work.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLandmarks = 12;

int specimens() {
    if (const char* n = std::getenv("SHAPES_BENCH_PROGRESS_SPECIMENS")) return std::max(3, std::atoi(n));
    return std::getenv("SHAPES_BENCH_SMOKE") ? 500 : 83334;
}

// Notes when each report of long work comes, and what was running then.
class TimingFrontEnd final : public rt::ScriptedFrontEnd {
public:
    struct Report {
        Clock::time_point at;
        std::string what;
    };
    void work_started(const std::string& what, std::int64_t) override { what_ = what; }
    bool work_progress(std::int64_t) override {
        reports.push_back({Clock::now(), what_});
        return false;
    }
    void work_ended() override { ended = Clock::now(); }
    std::vector<Report> reports;
    std::optional<Clock::time_point> ended;

private:
    std::string what_;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void run(const char* tag) {
    if (rt::run_callback(rt::graphics().with_tag(tag).at(0)) != rt::DispatchResult::Ran)
        throw std::runtime_error(std::string("the control did not run: ") + tag);
}

// The markers of the current axes' lines.
double markers_drawn() {
    const rt::GraphicsStore& g = rt::graphics();
    double n = 0;
    for (const rt::Handle c : g.axes(rt::gca()).children)
        if (const auto line = g.line_view(c); line && line->look->marker != rt::Marker::None)
            n += double(line->x.size());
    return n;
}

// A view of about 1,000,000 markers (or the smoke run's few) and the
// control that exports it.
struct Case {
    const char* program;  // "Quorvid": LoadBCXY of m x 12; "Dorvane": LoadData and NoGroupList of m x 100
    const char* control;
    bool to_file;
    // Every check for the user's stop reported (no pause between reports):
    // the gaps are those between the checks themselves.
    bool every_check = false;
};

void BM_ExportFirstReportAndLongestWait(benchmark::State& st, Case c) {
    const bool quorvid = std::string(c.program) == "Quorvid";
    const int landmarks = quorvid ? kLandmarks : 100;
    const int m = quorvid ? specimens() : (specimens() * kLandmarks + landmarks - 1) / landmarks;
    const std::filesystem::path file = bench::round_sample_file(
        "export_progress_bench_" + std::to_string(m) + "x" + std::to_string(landmarks) + ".txt", m, landmarks);
    const std::filesystem::path picture = bench::scratch_folder() / "progress_picture";
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        std::unique_ptr<quorvid::Program> q;
        std::unique_ptr<dorvane::Program> d;
        if (quorvid)
            q = runs.start<quorvid::Program>();
        else
            d = runs.start<dorvane::Program>();
        auto timing = std::make_unique<TimingFrontEnd>();
        TimingFrontEnd& fe = *timing;
        rt::set_frontend(std::move(timing));
        fe.queue_file(file.string());
        if (quorvid) {
            run("LoadBCXYButton");
        } else {
            d->act("LoadData");
            d->act("NoGroupList");
        }
        fe.reports.clear();
        fe.ended.reset();
        const double drawn = markers_drawn();
        if (c.to_file) fe.queue_file(picture.string());
        st.ResumeTiming();

        std::optional<rt::detail::ReportPauseForTests> no_pause;
        if (c.every_check) no_pause.emplace(std::chrono::milliseconds(0));
        const auto start = Clock::now();
        run(c.control);
        const auto end = Clock::now();
        no_pause.reset();

        st.PauseTiming();
        if (!fe.shown().empty() && fe.shown().back().kind == "msgbox") st.SkipWithError("the export failed");
        const auto& r = fe.reports;
        double longest = 0;
        std::string longest_what;
        for (std::size_t i = 1; i < r.size(); ++i) {
            const double gap = seconds(r[i].at - r[i - 1].at);
            if (gap > longest) {
                longest = gap;
                longest_what = r[i].what;
            }
        }
        st.counters["first_s"] = r.empty() ? seconds(end - start) : seconds(r.front().at - start);
        st.counters["longest_s"] = longest;
        // The last report to the end of the drawing; then what the action
        // does once the picture is made (the file put in place).
        const Clock::time_point drawn_at = fe.ended.value_or(end);
        st.counters["tail_s"] = r.empty() ? 0 : seconds(drawn_at - r.back().at);
        st.counters["after_s"] = seconds(end - drawn_at);
        st.counters["reports"] = double(r.size());
        st.counters["markers"] = drawn;
        st.SetLabel(longest_what);
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        q.reset();
        d.reset();
        rt::graphics().reset();
        runs.finish();
        st.ResumeTiming();
    }
}

void timed_once(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime(); }

BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_tiff, Case{"Quorvid", "SaveImage", true})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_eps, Case{"Quorvid", "SaveEPSItem", true})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_clipboard, Case{"Quorvid", "CopyImageItem", false})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, dorvane_eps, Case{"Dorvane", "SaveEPSItem", true})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, dorvane_clipboard, Case{"Dorvane", "CopyImageItem", false})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_tiff_every_check,
                  Case{"Quorvid", "SaveImage", true, true})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_eps_every_check,
                  Case{"Quorvid", "SaveEPSItem", true, true})
    ->Apply(timed_once);
BENCHMARK_CAPTURE(BM_ExportFirstReportAndLongestWait, quorvid_clipboard_every_check,
                  Case{"Quorvid", "CopyImageItem", false, true})
    ->Apply(timed_once);

}  // namespace
