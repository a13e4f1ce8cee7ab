// Quorvid's Figure > Save picture as EPS... in its real window: X11 when
// DISPLAY is set (Xvfb, say), else Qt's offscreen platform. Quorvid loads
// m specimens of 12 landmarks (LoadBCXY: the sample registered and drawn),
// the window paints the view, and the export runs from its menu item as a
// user chooses it: the file dialog opens over the window and closes, and the
// export writes its file.
//
//   shapes_export_window_bench [--specimens=M] [benchmark flags]
//
// The default is 1,000,000 specimens (12,000,000 markers); with
// SHAPES_BENCH_SMOKE set (the CI smoke run), 500. Reported, in seconds from
// the click that closes the file dialog:
//   first_line_s  until the status line first says how far the export has come
//   stopped_s     until the export's end, Escape pressed as the dialog closed
//   stopped       1 when that Escape stopped it (nothing written); an export
//                 over before its first report (a small sample) is not stopped
//   window_s      until the export's end (the file in place)
//   headless_s    the same export without a window: rt::print_to into a
//                 file that is then committed, as the save route does
//   window_x      window_s over headless_s
//   renders       how often the window drew the view afresh from the menu
//                 action until the exports and their repaints were over
//                 (its cached picture repainted does not count)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QWindow>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/program_bench.hpp"
#include "bench/window_bench_start.hpp"
#include "display/figure_export.hpp"
#include "graphics/dispatch.hpp"
#include "graphics/render/print.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"
#include "gui/qt_frontend.hpp"
#include "gui/window_manager.hpp"
#include "programs/quorvid/program.hpp"
#include "runtime/files.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLandmarks = 12;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The Qt front end with the dialogs answered: the sample to load, and the
// picture's name typed into a real save dialog that then closes over the
// window. Notes when that dialog closed and when the status line first said
// how far the export had come; with escape_at_close, Escape is pressed in
// the window as the dialog closes.
class MenuFrontEnd final : public gui::QtFrontEnd {
public:
    MenuFrontEnd(gui::WindowManager& windows, std::string sample, std::string picture)
        : QtFrontEnd(windows), windows_(windows), sample_(std::move(sample)), picture_(std::move(picture)) {}

    std::optional<rt::FileChoice> uigetfile(const std::string&, const std::string&) override {
        return gui::split_choice(sample_);
    }

    std::optional<rt::FileChoice> uiputfile(const std::string&, const std::string& title, rt::PutFileKind) override {
        gui::FigureWindow* const w = window();
        QFileDialog dialog(w, QString::fromStdString(title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 2000 && !(dialog.windowHandle() && dialog.windowHandle()->isExposed()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        dialog.close();
        closed = Clock::now();
        if (escape_at_close)
            QCoreApplication::postEvent(w->canvas(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return gui::split_choice(picture_);
    }

    bool work_progress(std::int64_t done) override {
        const bool stop = QtFrontEnd::work_progress(done);
        if (!first_line && window()->status_text().startsWith("Saving the picture as EPS (Escape stops it): "))
            first_line = Clock::now();
        return stop;
    }

    gui::FigureWindow* window() const { return windows_.window(rt::graphics().figures().front()); }

    bool escape_at_close = false;
    Clock::time_point closed{};
    std::optional<Clock::time_point> first_line;

private:
    gui::WindowManager& windows_;
    std::string sample_, picture_;
};

// Quorvid with its window open at a laptop screen's size, the sample loaded
// and its view painted.
class LoadedWindow {
public:
    LoadedWindow(bench::HeadlessRuns& runs, const std::string& sample, const std::string& picture)
        : program_(runs.start<quorvid::Program>()) {
        windows_ = std::make_unique<gui::WindowManager>();
        auto fe = std::make_unique<MenuFrontEnd>(*windows_, sample, picture);
        fe_ = fe.get();
        previous_ = rt::set_frontend(std::move(fe));
        settle();
        fe_->window()->resize(1366, 700);
        fe_->window()->show();
        settle();
        if (rt::run_callback(rt::graphics().with_tag("LoadBCXYButton").at(0)) != rt::DispatchResult::Ran)
            throw std::runtime_error("the load did not run");
        QElapsedTimer painted;
        painted.start();
        do settle();
        while (canvas()->dirty() && painted.elapsed() < 60000);
    }
    ~LoadedWindow() {
        rt::set_frontend(std::move(previous_));
        rt::graphics().reset();
        windows_.reset();
        settle();
    }
    LoadedWindow(const LoadedWindow&) = delete;
    LoadedWindow& operator=(const LoadedWindow&) = delete;

    MenuFrontEnd& fe() const { return *fe_; }
    gui::FigureCanvas* canvas() const { return fe_->window()->canvas(); }

    // The menu item chosen as a user chooses it; the end of the action.
    Clock::time_point choose(const char* tag) const {
        QAction* const item = fe_->window()->findChild<QAction*>(tag);
        if (!item) throw std::runtime_error(std::string("no menu item ") + tag);
        item->trigger();
        return Clock::now();
    }

    // The picture of the view as the menu item draws it, without a window.
    void export_without_window(const std::filesystem::path& file) {
        const display::FigureToolPolicy policy = quorvid::definition().figure_tools;
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fe_ = nullptr;
        windows_.reset();
        // As the window drew it: the axes at their own size.
        rt::graphics().set_fixed_axes_box(false);
        rt::FileWriter out = rt::FileWriter::open(file, "w");
        rt::print_to(rt::gcf(), "-depsc", out, [&] { display::lay_out_for_export(display::ExportKind::Eps, policy); });
        out.commit();
        rt::graphics().set_fixed_axes_box(true);
    }

private:
    std::unique_ptr<quorvid::Program> program_;
    std::unique_ptr<gui::WindowManager> windows_;
    MenuFrontEnd* fe_ = nullptr;
    std::unique_ptr<rt::FrontEnd> previous_;
};

std::uintmax_t size_of(const std::filesystem::path& p) {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

void BM_QuorvidEpsFromTheMenu(benchmark::State& st, const std::string& sample) {
    const std::filesystem::path picture = bench::scratch_folder() / "window_picture.eps";
    const std::filesystem::path plain = bench::scratch_folder() / "plain_picture.eps";
    bench::HeadlessRuns runs;
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::remove(picture);
        LoadedWindow w(runs, sample, picture.string());
        const long renders_before = w.canvas()->renders();
        st.ResumeTiming();

        const Clock::time_point written = w.choose("SaveEPSItem");

        st.PauseTiming();
        const Clock::time_point closed = w.fe().closed;
        const std::optional<Clock::time_point> first_line = w.fe().first_line;
        const std::uintmax_t bytes = size_of(picture);
        settle();
        std::filesystem::remove(picture);
        w.fe().escape_at_close = true;
        const Clock::time_point stopped = w.choose("SaveEPSItem");
        const double stopped_s = seconds(stopped - w.fe().closed);
        const bool none_written = !std::filesystem::exists(picture);
        settle();
        const long renders = w.canvas()->renders() - renders_before;

        const Clock::time_point plain_start = Clock::now();
        w.export_without_window(plain);
        const double headless_s = seconds(Clock::now() - plain_start);

        const double window_s = seconds(written - closed);
        st.counters["first_line_s"] = first_line ? seconds(*first_line - closed) : window_s;
        st.counters["stopped_s"] = stopped_s;
        st.counters["stopped"] = none_written ? 1 : 0;
        st.counters["window_s"] = window_s;
        st.counters["headless_s"] = headless_s;
        st.counters["window_x"] = window_s / headless_s;
        st.counters["renders"] = double(renders);
        st.counters["MB"] = double(bytes) / (1 << 20);
        if (!first_line) st.SetLabel("no progress line");
        const bool written_both = bytes > 0 && size_of(plain) > 0;
        std::filesystem::remove(plain);
        if (!written_both) {
            st.SkipWithError("the export wrote no picture");
            break;
        }
        st.ResumeTiming();
    }
    runs.finish();
}

}  // namespace

int main(int argc, char** argv) {
    int m = std::getenv("SHAPES_BENCH_SMOKE") ? 500 : 1000000;
    const bool flags_read = bench::take_own_flags(argc, argv, [&](const std::string& a) -> std::optional<bool> {
        if (a.rfind("--specimens=", 0) != 0) return std::nullopt;
        m = std::atoi(a.c_str() + 12);
        return m >= 3;
    });
    if (!flags_read) {
        std::fprintf(stderr, "usage: shapes_export_window_bench [--specimens=M] [benchmark flags]\n");
        return 2;
    }
    if (!bench::start_window_bench(argc, argv, std::getenv("DISPLAY") ? "xcb" : "offscreen")) return 2;

    const std::filesystem::path sample =
        bench::round_sample_file("export_window_bench_" + std::to_string(m) + ".txt", m, kLandmarks);
    benchmark::RegisterBenchmark(("BM_QuorvidEpsFromTheMenu/" + std::to_string(m)).c_str(), BM_QuorvidEpsFromTheMenu,
                                 sample.string())
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
