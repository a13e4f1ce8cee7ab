// The loads and Rescale. Every load reads and checks its file and computes
// the new sample before it changes anything, so a refused load leaves the
// program as it was: a specimen that cannot be registered (a value that is
// not a number, no centroid size, baseline landmarks at one point) is refused
// by name.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/baseline.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/landmark_count.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/registration_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/tags.hpp"
#include "programs/quorvid/window_state.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"
#include "stats/consensus.hpp"

namespace quorvid::actions {

namespace {

// What a load brings: the rows as read, their labels, the file's name, how
// a refusal names its rows, and the numbers a TPS file left out.
struct Loaded {
    rt::Matrix rows;
    std::vector<std::string> labels;
    std::string name;
    kit::RowName row_name;
    tps::NumbersLeftOut left_out{};
};

std::vector<std::string> labels_na(rt::Index n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), messages::labels_na);
}

// A TPS file through its reader; nullopt after Cancel or a refusal (said in a
// message box).
std::optional<Loaded> read_tps(bool scaled) {
    std::optional<tps::TpsLoad> load =
        kit::choose_and_read_tps({.scaled = scaled}, {.cannot_read = messages::file_refused});
    if (!load) return std::nullopt;
    return kit::doing(kit::load_words(load->fname), [&] {
        return Loaded{std::move(load->y), std::move(load->namelist), load->fname,
                      kit::numbered("record", "of the TPS file " + load->fname), load->left_out};
    });
}

kit::RowName rows_of_file(const std::string& fn) { return kit::numbered("specimen", "of the file " + fn); }

// A raw coordinate file (2k columns); nullopt after Cancel or a refusal.
std::optional<Loaded> read_raw() {
    std::optional<core::LoadedFile> f = kit::choose_and_read();
    if (!f) return std::nullopt;
    return kit::doing(kit::load_words(f->fn), [&]() -> std::optional<Loaded> {
        if (f->y.cols() % 2 != 0) {
            kit::message(messages::odd_coordinates);
            return std::nullopt;
        }
        const rt::Index rows = f->y.rows();
        return Loaded{std::move(f->y), labels_na(rows), f->fn, rows_of_file(f->fn)};
    });
}

// `take` given the file read, when one was: memory running out in it says
// which file was being loaded.
template <class Take>
void with_loaded(std::optional<Loaded> in, Take take) {
    if (in) kit::doing(kit::load_words(in->name), [&] { take(*in); });
}

// Every specimen of the file has finite values and a centroid size.
bool measurable(const Loaded& in) {
    return passes(kit::unmeasurable_row(in.rows, in.row_name), messages::file_refused);
}

// The file's rows registered on the baseline of the boxes (BaseBox2 cut to
// the landmark count) by `reg`; nullopt after a refusal.
template <class Register>
std::optional<rt::Matrix> registered_on_load_baseline(const Loaded& in, rt::Index k, Register reg) {
    const std::optional<Baseline> b = load_baseline(k);
    if (!b) return std::nullopt;
    rt::echo_named("b1", [&] { return rt::scalar(b->b1); });
    if (!passes(kit::baseline_coincides(in.rows, *b, in.row_name), messages::baseline_refused)) return std::nullopt;
    return usable(reg(in.rows, b->b1, b->b2), messages::file_refused, in.row_name);
}

// The new sample in place, drawn with its mean form, and the views and saves
// on (as EnableSave leaves them). The window first and the state last, by
// moves that cannot fail: memory running out on the way leaves both as they
// were.
void take_sample(State& s, Loaded&& in, rt::Matrix data, double landmarks, const char* file_title,
                 const char* axes_title) {
    const double specimens = static_cast<double>(in.rows.rows());
    SavesEnabled enabled(data);
    rt::Matrix inactive = rt::scalar(0);
    kit::set_enable(tags::RescaleButton, false);
    show_file(file_title, in.name, specimens, landmarks);
    draw_sample(data, axes_title, rt::column_mean(data), "rv");
    kit::tell_numbers_left_out(in.name, in.left_out);
    show_saves_enabled();

    s.rdata = std::move(in.rows);
    s.dlabels = std::move(in.labels);
    s.landmark = landmarks;
    s.nspecimen = specimens;
    s.data = std::move(data);
    s.ruler_labels.clear();
    s.ruler_pending = false;
    s.userformactive = std::move(inactive);
    enabled.store(s);
}

void load_tps(State& s, bool scaled) {
    with_loaded(read_tps(scaled), [&](Loaded& in) {
        const rt::Index k = in.rows.cols() / 2;
        if (!kit::enough_landmarks(in.name, k) || !measurable(in)) return;
        std::optional<rt::Matrix> data = registered_on_load_baseline(in, k, &baseregcs);
        if (!data) return;
        take_sample(s, std::move(in), std::move(*data), static_cast<double>(k), messages::tps_loaded,
                    messages::title_bc);
    });
}

// A ruler file waits for Rescale: the views and saves are off and the
// previous sample is gone from the program and the picture. The window
// first, the state last, as for a sample.
void take_ruler_file(State& s, Loaded&& in, const char* file_title) {
    const double landmarks = static_cast<double>(in.rows.cols() / 2 - 2);
    rt::Matrix inactive = rt::scalar(0);
    show_file(file_title, in.name, static_cast<double>(in.rows.rows()), landmarks);
    kit::set_text(tags::RulerStart, rt::format("%d", landmarks + 1));
    kit::set_text(tags::RulerStop, rt::format("%d", landmarks + 2));
    rt::cla();
    kit::set_enable(views_and_saves, false);
    kit::set_enable(tags::RescaleButton, true);
    kit::tell_numbers_left_out(in.name, in.left_out);
    // Nothing is drawn until the ruler gives the size: the status line says
    // what comes next.
    rt::frontend().status(messages::ruler_waiting);

    s.data = rt::Matrix();
    s.sdata = rt::Matrix();
    s.dlabels.clear();
    s.nspecimen = 0;
    s.rdata = std::move(in.rows);
    s.ruler_labels = std::move(in.labels);
    s.ruler_pending = true;
    s.landmark = landmarks;
    s.userformactive = std::move(inactive);
}

}  // namespace

void LoadTPS(State& s, const rt::Value&) { load_tps(s, false); }

void LoadTPSScale(State& s, const rt::Value&) { load_tps(s, true); }

void LoadTPSRuler(State& s, const rt::Value&) {
    with_loaded(read_tps(false), [&](Loaded& in) {
        if (!kit::enough_landmarks(in.name, in.rows.cols() / 2, true) || !measurable(in)) return;
        take_ruler_file(s, std::move(in), messages::tps_loaded);
    });
}

void LoadXYRaw(State& s, const rt::Value&) {
    with_loaded(read_raw(), [&](Loaded& in) {
        if (!kit::enough_landmarks(in.name, in.rows.cols() / 2, true) || !measurable(in)) return;
        take_ruler_file(s, std::move(in), messages::raw_loaded);
    });
}

void LoadXYNoCS(State& s, const rt::Value&) {
    with_loaded(read_raw(), [&](Loaded& in) {
        const rt::Index k = in.rows.cols() / 2;
        if (!kit::enough_landmarks(in.name, k) || !measurable(in)) return;
        std::optional<rt::Matrix> data =
            usable(stats::getconsensuspca(unit_size_rows(in.rows)).xpt, messages::file_refused, in.row_name);
        if (!data) return;
        take_sample(s, std::move(in), std::move(*data), static_cast<double>(k), messages::raw_no_cs_loaded,
                    messages::title_no_cs);
    });
}

void LoadBCXY(State& s, const rt::Value&) {
    std::optional<core::LoadedFile> f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        const rt::Index n = f->y.cols();
        if (n % 2 == 0) {
            kit::message(messages::data_dimensions);
            return;
        }
        const rt::Index k = (n - 1) / 2;
        if (!kit::enough_landmarks(f->fn, k)) return;
        const rt::Index rows = f->y.rows();
        Loaded in{std::move(f->y), labels_na(rows), f->fn, rows_of_file(f->fn)};
        if (!measurable(in)) return;
        std::optional<rt::Matrix> data = registered_on_load_baseline(
            in, k, [](const rt::Matrix& x, double b1, double b2) { return core::basereg(x, b1, b2); });
        if (!data) return;
        take_sample(s, std::move(in), std::move(*data), static_cast<double>(k), messages::bcxy_loaded,
                    messages::title_bc);
    });
}

void Rescale(State& s, const rt::Value&) {
    if (!s.ruler_pending) {
        kit::message(messages::no_ruler_file);
        return;
    }
    const rt::Matrix length = kit::numbers_of(tags::RulerBox);
    const double r1 = kit::landmark_of(tags::RulerStart);
    const double r2 = kit::landmark_of(tags::RulerStop);
    const rt::Index k = s.rdata.cols() / 2;
    const double landmarks = static_cast<double>(k);
    if (!kit::whole_in_range(r1, 1, landmarks) || !kit::whole_in_range(r2, 1, landmarks) || r1 == r2) {
        kit::message(rt::format(messages::ruler_landmarks, static_cast<double>(k), kit::typed_in(tags::RulerStart),
                                kit::typed_in(tags::RulerStop)));
        return;
    }
    if (length.size() != 1 || !(length(0) > 0) || !std::isfinite(length(0))) {
        kit::message(rt::format(messages::ruler_length, kit::typed_in(tags::RulerBox)));
        return;
    }
    const auto a = static_cast<rt::Index>(r1) - 1, c = static_cast<rt::Index>(r2) - 1;
    for (rt::Index i = 0; i < s.rdata.rows(); ++i) {
        if (s.rdata(i, 2 * a) == s.rdata(i, 2 * c) && s.rdata(i, 2 * a + 1) == s.rdata(i, 2 * c + 1)) {
            kit::message(rt::format(messages::ruler_coincides, static_cast<double>(i + 1)));
            return;
        }
    }
    if (!passes(kit::unmeasurable_row(without_ruler(s.rdata, r1, r2), specimens()), messages::without_ruler_refused))
        return;
    const rt::Matrix rescaled = rescale_by_ruler(s.rdata, r1, r2, length(0));
    if (const auto clause = kit::unmeasurable_row(rescaled, specimens())) {
        kit::message(rt::format(messages::ruler_refused, kit::typed_in(tags::RulerBox), *clause));
        return;
    }
    const std::optional<Baseline> b = sample_baseline(rescaled);
    if (!b) return;
    std::optional<rt::Matrix> data = usable(baseregcs(rescaled, b->b1, b->b2));
    if (!data) return;
    // The window first, the state last, by moves that cannot fail.
    std::vector<std::string> labels = s.ruler_labels;
    SavesEnabled enabled(*data);
    draw_sample(*data, messages::title_bc, rt::column_mean(*data), "rv");
    show_saves_enabled();
    s.nspecimen = static_cast<double>(data->rows());
    s.data = std::move(*data);
    s.dlabels = std::move(labels);
    enabled.store(s);
}

}  // namespace quorvid::actions
