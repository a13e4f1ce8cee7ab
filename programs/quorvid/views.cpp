// The views: the working sample in one registration or superimposition with
// the mean or reference form over it. All but the resistant fit keep the
// registered sample as the working sample.
#include "core/baseline.hpp"
#include "core/procrustes.hpp"
#include "core/rftra.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/views.hpp"
#include "programs/quorvid/window_state.hpp"
#include "stats/getconsensuspca.hpp"

namespace quorvid {

rt::Matrix registered(const rt::Matrix& data, Registration r, const Baseline& b) {
    const rt::Matrix bc = core::basereg(data, b.b1, b.b2);
    switch (r) {
        case Registration::sbr: return core::meth3sup(bc);
        case Registration::bc_unit_size: return brccs(bc);
        default: return bc;
    }
}

rt::Matrix superimposed_sample(const rt::Matrix& data, ConsensusKind kind) {
    if (kind == ConsensusKind::principal_axes) return stats::getconsensuspca(data).xpt;
    return core::getconsensus(data, core::consensus_coordinates).xpt;
}

rt::Matrix reference_form_of(const State& s, const rt::Matrix& sdata, ConsensusKind kind) {
    const Baseline b = kit::baseline_as_typed();
    return reference_form(s.data, sdata, form_choice(s), kind, b.b1, b.b2, vertical_requested());
}

rt::Matrix resistant_fit(const rt::Matrix& pdata, const rt::Matrix& reference) {
    rt::Matrix out(pdata.rows(), pdata.cols());
    for (rt::Index i = 0; i < pdata.rows(); ++i) out.row(i) = core::rftra(pdata.row(i), reference);
    return out;
}

namespace actions {

namespace {

void show_registered(State& s, Registration r, const char* title) {
    s.data = registered(s.data, r, kit::baseline_as_typed());
    s.sdata = sortsize(s.data);
    draw_sample(s.data, title, mean_form(s.data, s.sdata, form_choice(s)), "rv");
}

void show_superimposed(State& s, ConsensusKind kind) {
    s.data = superimposed_sample(s.data, kind);
    s.sdata = sortsize(s.data);
    const rt::Matrix dmean = reference_form_of(s, s.sdata, kind);
    draw_sample(core::getpsup(s.data, dmean), messages::title_procrustes, dmean, "r+");
}

}  // namespace

void ShowBC(State& s, const rt::Value&) { show_registered(s, Registration::bc, messages::title_bc); }

void ShowSBR(State& s, const rt::Value&) { show_registered(s, Registration::sbr, messages::title_sbr); }

void ShowBCCS(State& s, const rt::Value&) { show_registered(s, Registration::bc_unit_size, messages::title_bccs); }

void ShowProcrustes(State& s, const rt::Value&) { show_superimposed(s, ConsensusKind::principal_axes); }

void ShowProcrustesReg(State& s, const rt::Value&) { show_superimposed(s, ConsensusKind::coordinates); }

void ShowRFTRA(State& s, const rt::Value&) {
    s.sdata = sortsize(s.data);
    const rt::Matrix dmean = reference_form_of(s, s.sdata, ConsensusKind::principal_axes);
    draw_sample(resistant_fit(core::getpsup(s.data, dmean), dmean), messages::title_rftra, dmean, "r+");
}

}  // namespace actions

}  // namespace quorvid
