// LoadGroupList and NoGroupList: superimpose the sample on its reference
// form, draw it, and compute the principal components of its warp scores.
#include <cmath>
#include <utility>
#include "core/form_checks.hpp"
#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/warp_scores.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/principal_components.hpp"
#include "programs/dorvane/tags.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// The memory the analysis of the sample needs.
double analysis_need(const State& s) {
    return analysis_bytes(static_cast<double>(s.DATA.rows()), static_cast<double>((s.DATA.cols() - 1) / 2));
}

// The analysis fits into what this computer can give; asked before anything
// changes.
bool memory_suffices(const State& s) {
    const rt::Index m = s.DATA.rows(), k = (s.DATA.cols() - 1) / 2;
    return kit::memory_allows(analysis_need(s),
                              rt::format(messages::analysis_size, static_cast<double>(m), static_cast<double>(k)));
}

// referencetype 0 (or not set yet): the consensus form of the sample.
bool uses_loaded_reference(const State& s) { return has_value(s.referencetype) && s.referencetype(0) != 0; }

// One whole group number from 1 to the number of symbols for each specimen.
bool acceptable_group_list(const State& s, const rt::Matrix& g) {
    const std::optional<std::string> fault = kit::group_list_fault(
        g, s.DATA.rows(),
        kit::symbols_in_force(s.altcode, s.codearray, static_cast<rt::Index>(default_symbols().size())));
    if (fault) kit::message(rt::format(messages::group_list, *fault));
    return !fault;
}

// Principal components of the warp scores of the superimposed sample, and the
// shares of components 1 and 2 in the window.
void compute_components(State& s) {
    // Rounding the consensus form can bring two landmarks onto one point.
    if (const auto twins = core::coincident_landmarks(s.reference)) {
        kit::message(rt::format(messages::reference_twins, static_cast<double>(twins->first),
                                static_cast<double>(twins->second)));
        return;
    }
    // Identical specimens: every eigenvalue 0 but for rounding, and each share
    // 0 / 0 or noise.
    if (core::one_shape(s.DATA)) {
        kit::message(messages::no_variation);
        return;
    }
    s.pwscores = core::getpw_arbit(s.reference, s.DATA);
    if (!kit::all_finite(s.pwscores)) {
        s.pwscores.resize(0, 0);
        kit::message(messages::not_finite);
        return;
    }
    Components c = principal_components(s.pwscores);
    s.Vmatrix = std::move(c.Vmatrix);
    s.Dmatrix = std::move(c.Dmatrix);
    s.PCAScores = std::move(c.PCAScores);
    s.percentexp = std::move(c.percentexp);
    s.NumPCA = rt::scalar(c.NumPCA);

    const rt::Index n = static_cast<rt::Index>(c.NumPCA);
    kit::set_text(tags::XBox, "1");
    kit::set_text(tags::YBox, "2");
    kit::set_text(tags::XBoxExp, rt::format("%1.4f", rt::at(s.percentexp, n - 1)));
    kit::set_text(tags::YBoxExp, rt::format("%1.4f", rt::at(s.percentexp, n - 2)));
}

}  // namespace

void forget_components(State& s) {
    // The shares shown belong to those results. Shown first: emptying the
    // results cannot fail.
    kit::set_text(tags::XBoxExp, "");
    kit::set_text(tags::YBoxExp, "");
    kit::set_text(tags::VarianceBox, "");
    s.pwscores.resize(0, 0);
    s.Vmatrix.resize(0, 0);
    s.Dmatrix.resize(0, 0);
    s.PCAScores.resize(0, 0);
    s.percentexp.resize(0, 0);
    s.NumPCA.resize(0, 0);
}

void LoadGroupList(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.DATA) || !kit::reference_angle_fits() || !memory_suffices(s)) return;
    const auto f = kit::choose_and_read();
    if (!f) return;
    // A list written on one line is the same list, kept as a column.
    const rt::Matrix glist = f->y.rows() == 1 ? rt::Matrix(f->y.transpose()) : f->y;
    if (!acceptable_group_list(s, glist)) return;

    s.GLIST = glist;
    const rt::Index g = s.GLIST.rows();
    rt::cla();
    kit::set_enable(tags::LoadReference, false);
    kit::BusyPointer busy;
    kit::set_text(tags::GroupBox,
                  rt::format("File: %s \n %3.0f Specimens \n", f->fn, static_cast<double>(s.DATA.rows())));
    forget_components(s);

    const rt::Matrix reference = uses_loaded_reference(s) ? s.reference : core::consensus_form(s.DATA);
    display::showshape_rot(reference, "b*");
    s.reference = round_to(reference, 10000);
    core::getpsup_in_place(s.DATA, s.reference);
    for (rt::Index i = 1; i <= g; ++i) draw_group_form(s, s.DATA.row(i - 1), s.GLIST(i - 1), true);
    if (!is_true(s.altcode)) display::setsymbolfill(rt::gca(), 1);
    kit::needing(analysis_need(s), [&] { compute_components(s); });
}

void NoGroupList(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.DATA) || !kit::reference_angle_fits() || !memory_suffices(s)) return;
    s.GLIST = rt::Matrix::Ones(s.DATA.rows(), 1);
    kit::BusyPointer busy;
    kit::set_text(tags::GroupBox, "No Group List Used");
    forget_components(s);

    rt::Matrix reference;
    if (uses_loaded_reference(s)) {
        reference = core::centerref(s.reference);
        reference /= rt::Value(core::centsize(reference)).scalar();
    } else {
        reference = core::consensus_form(s.DATA);
    }
    s.reference = round_to(reference, 10000);
    rt::echo_value([&] { return s.reference; });
    rt::cla();
    display::showshape_rot(s.reference, "b*");
    core::getpsup_in_place(s.DATA, s.reference);
    rt::echo_value([&] { return s.DATA; });
    display::showshape_rot(s.DATA, "ko");
    if (!is_true(s.altcode)) display::setsymbolfill(rt::gca(), 1);
    kit::needing(analysis_need(s), [&] { compute_components(s); });
    rt::echo_value([&] { return s.pwscores; });
    rt::echo_value([&] { return s.NumPCA; });
}

}  // namespace dorvane::actions
