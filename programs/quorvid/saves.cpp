// The sample saves (landmark data file or TPS file, as the output format
// says), the labelled save and the TIFF image. A save checks what it writes
// before its file dialog; a save that registers the sample keeps the
// registered sample as the working sample once its file is written; Cancel
// changes nothing.
#include "programs/quorvid/saves.hpp"

#include <optional>
#include <string>

#include "core/procrustes.hpp"
#include "programs/common/picture_exports.hpp"
#include "programs/common/result_files.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/views.hpp"
#include "runtime/console.hpp"
#include "runtime/echo.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"
#include "tps/tps_writers.hpp"

namespace quorvid {

const kit::SaveOptions save_options{.change_folder = false};

bool save_in_format(const State& s, const char* title, const kit::FileWriter& write_text, const char* tps_mode,
                    const kit::FileWriter& write_tps) {
    if (s.outformat != 0) return kit::save_file(title, write_text, {}, save_options);
    return kit::save_file(title, write_tps, {.mode = tps_mode}, save_options);
}

namespace {

// The rows as a landmark data file or, in TPS format, by maketps2; true when
// the file was written.
bool save_rows(const State& s, const rt::Matrix& rows, const char* title) {
    return save_in_format(
        s, title, [&](rt::FileWriter& out) { kit::write_rows(out, rows, kit::row_end_blank_line); }, tps::sample_mode,
        [&](rt::FileWriter& out) { tps::write_sample(out, rows); });
}

void save_registered(State& s, Registration r, const char* title) {
    if (!sample_ready(s)) return;
    std::optional<rt::Matrix> rows = registered_sample(s.data, r);
    if (rows && save_rows(s, *rows, title)) s.data = std::move(*rows);
}

// The sample fitted onto the reference form, as the Procrustes views draw
// it; nullopt after a message box.
std::optional<rt::Matrix> fitted_sample(State& s, ConsensusKind kind, rt::Matrix* reference = nullptr) {
    if (!sample_ready(s)) return std::nullopt;
    rt::Matrix sdata = sortsize(s.data);
    const std::optional<rt::Matrix> dmean = reference_form_of(s, s.data, sdata, kind);
    if (!dmean) return std::nullopt;
    s.sdata = std::move(sdata);
    if (reference) *reference = *dmean;
    return usable(core::getpsup(s.data, *dmean));
}

}  // namespace

namespace actions {

void SaveBC(State& s, const rt::Value&) { save_registered(s, Registration::bc, messages::save_bc); }

void SaveSBR(State& s, const rt::Value&) { save_registered(s, Registration::sbr, messages::save_sbr); }

void SaveBCCS(State& s, const rt::Value&) { save_registered(s, Registration::bc_unit_size, messages::save_bccs); }

void SaveProcrustes(State& s, const rt::Value&) {
    if (const auto rows = fitted_sample(s, ConsensusKind::principal_axes))
        save_rows(s, *rows, messages::save_procrustes);
}

void SaveProcrustesReg(State& s, const rt::Value&) {
    if (const auto rows = fitted_sample(s, ConsensusKind::coordinates)) save_rows(s, *rows, messages::save_procrustes);
}

void SaveRFTRA(State& s, const rt::Value&) {
    rt::Matrix dmean;
    const std::optional<rt::Matrix> pdata = fitted_sample(s, ConsensusKind::principal_axes, &dmean);
    if (!pdata) return;
    rt::echo_named("m", [&] { return rt::scalar(static_cast<double>(pdata->rows())); });
    rt::echo_named("n", [&] { return rt::scalar(static_cast<double>(pdata->cols())); });
    if (const auto rows = usable(resistant_fit(*pdata, dmean))) save_rows(s, *rows, messages::save_rftra);
}

void SaveBCLabelled(State& s, const rt::Value&) {
    if (!sample_ready(s)) return;
    rt::echo_named("b1", [&] { return rt::scalar(kit::baseline_as_typed().b1); });
    std::optional<rt::Matrix> registered_rows = registered_sample(s.data, Registration::bc);
    if (!registered_rows) return;
    const rt::Matrix& rows = *registered_rows;
    const auto write = [&](rt::FileWriter& out) {
        for (rt::Index i = 0; i < rows.rows(); ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::string label = at < s.dlabels.size() ? label_without_line_end(s.dlabels[at]) : std::string();
            // An empty label writes nothing of its part: the line begins with the first value.
            if (!label.empty()) out.printf("%s : \t", {rt::Value(label)});
            out.printf("%g \t", {rt::Value(rt::Matrix(rows.row(i)))});
            out.printf(" \n", {});
        }
    };
    // Stored by a move: a copy into a matrix of another size frees it first.
    if (kit::save_file(messages::save_bc, write, {}, save_options)) s.data = std::move(*registered_rows);
}

void SaveImage(State& s, const rt::Value&) {
    // Before a sample is drawn there is no picture to save.
    if (!sample_ready(s)) return;
    kit::export_picture("-dtif", messages::save_image, {.mode = "w", .extension = ".tif"}, {}, save_options);
}

}  // namespace actions

}  // namespace quorvid
