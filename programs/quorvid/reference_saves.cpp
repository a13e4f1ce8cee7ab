// The reference saves: the mean form in a baseline registration, or the
// Procrustes reference form, with 999 in its cs slot, as a one-row landmark
// data file or a TPS file of one record.
#include <optional>
#include <string>

#include "programs/common/result_files.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/saves.hpp"
#include "programs/quorvid/views.hpp"
#include "programs/quorvid/window_state.hpp"
#include "runtime/console.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"
#include "tps/tps_writers.hpp"

namespace quorvid::actions {

namespace {

// The form with the cs placeholder; row_end closes its line in the
// landmark data layout (nothing at all for the BC and SBR forms). True when
// the file was written.
bool save_form(const State& s, const rt::Matrix& form, const char* title, const char* row_end,
               bool announce_tps = false) {
    rt::Matrix dmean = form;
    dmean(dmean.size() - 1) = 999;
    return save_in_format(
        s, title, [&](rt::FileWriter& out) { kit::write_row(out, dmean, row_end); }, tps::reference_mode,
        [&](rt::FileWriter& out) {
            if (announce_tps) rt::console().write(rt::format(messages::writing_tps, out.path().string()));
            tps::write_reference(out, dmean);
        });
}

void save_mean_form(State& s, Registration r, const char* title, const char* row_end, bool announce_tps = false) {
    if (!sample_ready(s)) return;
    rt::echo_named("b1", [&] { return rt::scalar(kit::baseline_as_typed().b1); });
    std::optional<rt::Matrix> data = registered_sample(s.data, r);
    if (!data) return;
    rt::Matrix sdata = sortsize(*data);
    const std::optional<rt::Matrix> dmean = mean_form_of(s, *data, sdata);
    if (dmean && save_form(s, *dmean, title, row_end, announce_tps)) {
        s.data = std::move(*data);
        s.sdata = std::move(sdata);
    }
}

void save_reference_form(State& s, ConsensusKind kind) {
    if (!sample_ready(s)) return;
    rt::Matrix sdata = sortsize(s.data);
    const std::optional<rt::Matrix> dmean = reference_form_of(s, s.data, sdata, kind);
    if (!dmean) return;
    s.sdata = std::move(sdata);
    save_form(s, *dmean, messages::save_gls_ref, kit::row_end_blank_line);
}

}  // namespace

void SaveBCRef(State& s, const rt::Value&) { save_mean_form(s, Registration::bc, messages::save_bc_ref, "", true); }

void SaveSBRRef(State& s, const rt::Value&) { save_mean_form(s, Registration::sbr, messages::save_sbr_ref, ""); }

void SaveBCCSRef(State& s, const rt::Value&) {
    save_mean_form(s, Registration::bc_unit_size, messages::save_bccs_ref, kit::row_end_blank_line);
}

void SaveGLSRef(State& s, const rt::Value&) { save_reference_form(s, ConsensusKind::principal_axes); }

void SaveGLSRefReg(State& s, const rt::Value&) { save_reference_form(s, ConsensusKind::coordinates); }

}  // namespace quorvid::actions
