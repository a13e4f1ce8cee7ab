// The views: the working sample in one registration or superimposition with
// the mean or reference form over it. All but the resistant fit keep the
// registered sample as the working sample, once every check has passed and
// the picture is drawn.
#include "programs/quorvid/views.hpp"

#include "core/baseline.hpp"
#include "core/procrustes.hpp"
#include "core/rftra.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/tags.hpp"
#include "programs/quorvid/window_state.hpp"
#include "stats/consensus.hpp"

namespace quorvid {

// Every registration starts from the rows registered on the baseline b1, b2. sbr and bc_unit_size
// each pass those rows through one more step, and bc, or any other value, returns them as they
// are.
rt::Matrix registered(const rt::Matrix& data, Registration r, const Baseline& b) {
    const rt::Matrix bc = core::basereg(data, b.b1, b.b2);
    switch (r) {
        case Registration::sbr:
            return core::meth3sup(bc);
        case Registration::bc_unit_size:
            return brccs(bc);
        default:
            return bc;
    }
}

// principal_axes uses the principal-axes consensus routine and every other kind uses
// core::getconsensus. Only the xpt member, the superimposed rows, is kept from either result.
rt::Matrix superimposed_sample(const rt::Matrix& data, ConsensusKind kind) {
    if (kind == ConsensusKind::principal_axes) return stats::getconsensuspca(data).xpt;
    return core::getconsensus(data, core::consensus_coordinates).xpt;
}

std::optional<rt::Matrix> registered_sample(const rt::Matrix& data, Registration r) {
    const std::optional<Baseline> b = sample_baseline(data);
    // The baseline is checked before anything is registered, so a refused baseline never reaches
    // core::basereg.
    if (!b) return std::nullopt;
    return usable(registered(data, r, *b));
}

std::optional<rt::Matrix> mean_form_of(const State& s, const rt::Matrix& data, const rt::Matrix& sdata) {
    // The count check runs on the sorted copy before any mean is formed, so a chosen count larger
    // than the sample stops here.
    if (!mean_count_fits(s, sdata.rows())) return std::nullopt;
    return mean_form(data, sdata, form_choice(s));
}

std::optional<rt::Matrix> reference_form_of(const State& s, const rt::Matrix& data, const rt::Matrix& sdata,
                                            ConsensusKind kind) {
    if (!mean_count_fits(s, sdata.rows())) return std::nullopt;
    const FormChoice choice = form_choice(s);
    // The user form is taken as it is: only a consensus is turned on the baseline.
    Baseline b = kit::baseline_as_typed();
    if (!user_chosen(choice)) {
        const std::optional<Baseline> checked =
            kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, data.cols() / 2);
        if (!checked) return std::nullopt;
        b = *checked;
    }
    // The label lambda ignores the row index, so any refusal names the reference form as a whole.
    return usable(reference_form(data, sdata, choice, kind, b.b1, b.b2, vertical_requested()),
                  messages::registration_refused, [](rt::Index) { return std::string("the reference form"); });
}

rt::Matrix resistant_fit(const rt::Matrix& pdata, const rt::Matrix& reference) {
    // The output has the shape of pdata, so rftra must return one row as wide as each input row.
    // Each row is fitted on its own against the same reference.
    rt::Matrix out(pdata.rows(), pdata.cols());
    for (rt::Index i = 0; i < pdata.rows(); ++i) out.row(i) = core::rftra(pdata.row(i), reference);
    return out;
}

namespace actions {

namespace {

void show_registered(State& s, Registration r, const char* title) {
    // Every step below can return early, and s is written only after all of them succeed. A
    // refusal keeps the previous working sample and its sorted copy in force.
    if (!sample_ready(s)) return;
    std::optional<rt::Matrix> data = registered_sample(s.data, r);
    if (!data) return;
    // The sorted copy is made from the registered rows, so the mean form and the stored sdata both
    // belong to the new data.
    rt::Matrix sdata = sortsize(*data);
    const std::optional<rt::Matrix> form = mean_form_of(s, *data, sdata);
    if (!form) return;
    // Drawn first, stored last by moves that cannot fail.
    draw_sample(*data, title, *form, "rv");
    s.data = std::move(*data);
    s.sdata = std::move(sdata);
}

void show_superimposed(State& s, ConsensusKind kind) {
    if (!sample_ready(s)) return;
    std::optional<rt::Matrix> data = usable(superimposed_sample(s.data, kind));
    if (!data) return;
    rt::Matrix sdata = sortsize(*data);
    const std::optional<rt::Matrix> dmean = reference_form_of(s, *data, sdata, kind);
    if (!dmean) return;
    // The rows fitted on dmean are only drawn.
    const std::optional<rt::Matrix> fitted = usable(core::getpsup(*data, *dmean));
    if (!fitted) return;
    draw_sample(*fitted, messages::title_procrustes, *dmean, "r+");
    // The stored working sample is the superimposed one, not the fitted rows that were drawn.
    s.data = std::move(*data);
    s.sdata = std::move(sdata);
}

}  // namespace

void ShowBC(State& s, const rt::Value&) { show_registered(s, Registration::bc, messages::title_bc); }

void ShowSBR(State& s, const rt::Value&) { show_registered(s, Registration::sbr, messages::title_sbr); }

void ShowBCCS(State& s, const rt::Value&) { show_registered(s, Registration::bc_unit_size, messages::title_bccs); }

// The two Procrustes views differ only in the consensus routine, which is used for both the
// superimposition and the reference form.
void ShowProcrustes(State& s, const rt::Value&) { show_superimposed(s, ConsensusKind::principal_axes); }

void ShowProcrustesReg(State& s, const rt::Value&) { show_superimposed(s, ConsensusKind::coordinates); }

void ShowRFTRA(State& s, const rt::Value&) {
    if (!sample_ready(s)) return;
    // The resistant fit adds no registration of its own. It measures the working sample as it
    // stands.
    rt::Matrix sdata = sortsize(s.data);
    const std::optional<rt::Matrix> dmean = reference_form_of(s, s.data, sdata, ConsensusKind::principal_axes);
    if (!dmean) return;
    // Each row is first fitted by core::getpsup onto the reference, then refitted row by row with
    // rftra.
    const std::optional<rt::Matrix> fitted = usable(resistant_fit(core::getpsup(s.data, *dmean), *dmean));
    if (!fitted) return;
    draw_sample(*fitted, messages::title_rftra, *dmean, "r+");
    // Only the sorted copy is replaced. s.data keeps its rows, so repeating this view starts from
    // the same sample.
    s.sdata = std::move(sdata);
}

}  // namespace actions

}  // namespace quorvid
