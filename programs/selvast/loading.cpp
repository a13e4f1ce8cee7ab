// The three sample loads, Clear and Exit. A load that is cancelled or refused
// changes nothing; a new sample replaces the picture and the last dataset.
#include <cmath>
#include <cstdint>

#include "core/procrustes.hpp"
#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/landmark_count.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/registration_checks.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/selvast/actions.hpp"
#include "programs/selvast/controls.hpp"
#include "programs/selvast/formtrad2.hpp"
#include "programs/selvast/messages.hpp"
#include "programs/selvast/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace selvast::actions {

namespace {

void echo_box(kit::Tag tag) {
    rt::echo_named("h", [&] { return rt::scalar(kit::find(tag)); });
}

// The sample in force: its file, its counts and its picture; the protocol
// comes next. The window first and the state last, by moves that cannot
// fail: memory running out on the way leaves both as they were.
void show_sample(State& s, rt::Matrix data, const std::string& fname, double m, double n,
                 const tps::NumbersLeftOut& left_out = {}) {
    echo_box(tags::DataBox);
    kit::set_text(tags::DataBox, fname + "\n" + rt::format("%3.0f Landmarks", std::ceil((n - 1) / 2)) + "\n" +
                                     rt::format("%3.0f Samples", m));
    kit::clear_picture();
    display::showshape(data, "ko");
    kit::set_enable(controls::get_pairs, true);
    kit::set_enable(controls::load, false);
    // A protocol kept through Clear measures the new sample.
    if (has_value(s.tlengths)) kit::set_enable(controls::calc, true);
    kit::tell_numbers_left_out(fname, left_out);
    s.data = std::move(data);
    s.traddata = rt::Matrix();
}

// True when a check found nothing; otherwise a message box shows `format`
// with what it found.
bool passes(const std::optional<std::string>& fault, const char* format) {
    if (fault) kit::message(rt::format(format, *fault));
    return !fault;
}

// A TPS file, plain or with its scale factors, then superimposed.
void load_tps(State& s, bool scaled) {
    const std::optional<tps::TpsLoad> f =
        kit::choose_and_read_tps({.scaled = scaled, .append_cs = true}, messages::tps_file_texts);
    if (!f) return;
    kit::doing(kit::load_words(f->fname), [&] {
        // The rows end with their centroid sizes.
        if (!kit::enough_landmarks(f->fname, (f->y.cols() - 1) / 2) ||
            !passes(kit::unmeasurable_row(f->y, kit::numbered("record", "of the TPS file " + f->fname)),
                    messages::tps_data) ||
            !kit::acceptable_sample(f->y, 1, messages::tps_data))
            return;
        const double m = static_cast<double>(f->y.rows()), n = static_cast<double>(f->y.cols());
        show_sample(s, core::getconsensus(f->y, core::consensus_traditional).xpt, f->fname, m, n, f->left_out);
    });
}

// Every specimen of a landmark data file can be measured at the size in its
// last column: one above 0, at which its coordinates neither overflow nor
// fall to one point.
std::optional<std::string> unmeasurable_at_cs(const rt::Matrix& y, const std::string& fn) {
    const rt::Index n = y.cols();
    for (rt::Index i = 0; i < y.rows(); ++i)
        if (!(y(i, n - 1) > 0))
            return "specimen " + std::to_string(i + 1) + " of the file " + fn + " has the size " +
                   rt::num2str(y(i, n - 1)) + " in its last column, where a centroid size is above 0";
    return kit::unmeasurable_row(
        scaled_to_cs(y), kit::numbered("specimen", "of the file " + fn + " scaled to the size in its last column"));
}

}  // namespace

void GetData(State& s, const rt::Value&) {
    const auto f = kit::choose_and_read(messages::file_texts);
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        // An even width is the file's fault to name first; with an odd one, its count.
        const rt::Index width = f->y.cols();
        if ((width % 2 == 1 && !kit::enough_landmarks(f->fn, (width - 1) / 2)) || !kit::acceptable_sample(f->y, 1) ||
            !passes(unmeasurable_at_cs(f->y, f->fn), messages::data_unmeasurable))
            return;
        const double m = static_cast<double>(f->y.rows()), n = static_cast<double>(f->y.cols());
        show_sample(s, f->y, f->fn, m, n);
    });
}

void GetTPSData(State& s, const rt::Value&) { load_tps(s, false); }

void GetTPSScale(State& s, const rt::Value&) { load_tps(s, true); }

void Exit(State&, const rt::Value&) { rt::close(rt::gcbf()); }

void Clear(State& s, const rt::Value&) {
    echo_box(tags::DataBox);
    kit::set_text(tags::DataBox, "   ");
    rt::cla();
    kit::restore_start_enables();
    s.data.resize(0, 0);
}

}  // namespace selvast::actions
