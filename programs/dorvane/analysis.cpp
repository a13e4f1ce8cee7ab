// LoadGroupList and NoGroupList: superimpose the sample on its reference
// form, draw it, and compute the principal components of its warp scores.
#include <cmath>
#include <optional>
#include <utility>

#include "core/form_checks.hpp"
#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/warp_scores.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/axis_steppers.hpp"
#include "programs/common/group_forms.hpp"
#include "programs/common/group_symbols.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/principal_components.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// The memory the analysis of the sample needs.
double analysis_need(const State& s) {
    return analysis_bytes(static_cast<double>(s.sample.DATA.rows()),
                          static_cast<double>((s.sample.DATA.cols() - 1) / 2));
}

// The analysis fits into what this computer can give; asked before anything
// changes.
bool memory_suffices(const State& s) {
    const rt::Index m = s.sample.DATA.rows(), k = (s.sample.DATA.cols() - 1) / 2;
    return kit::memory_allows(analysis_need(s),
                              rt::format(messages::analysis_size, static_cast<double>(m), static_cast<double>(k)));
}

// referencetype 0 (or not set yet): the consensus form of the sample.
bool uses_loaded_reference(const State& s) {
    return has_value(s.settings.referencetype) && s.settings.referencetype(0) != 0;
}

// One whole group number from 1 to the number of symbols for each specimen.
bool acceptable_group_list(const State& s, const rt::Matrix& g) {
    const std::optional<std::string> fault =
        kit::group_list_fault(g, s.sample.DATA.rows(),
                              kit::symbols_in_force(s.symbols.altcode, s.symbols.codearray,
                                                    static_cast<rt::Index>(default_symbols().size())));
    if (fault) kit::message(rt::format(messages::group_list, *fault));
    return !fault;
}

// Principal components of the warp scores of the sample superimposed on
// `reference`, and the shares of components 1 and 2 in the window. Empty after
// a message when the sample cannot be analysed.
State::Analysis compute_components(const rt::Matrix& reference, const rt::Matrix& data) {
    // Rounding the consensus form can bring two landmarks onto one point.
    if (const auto twins = core::coincident_landmarks(reference)) {
        kit::message(rt::format(messages::reference_twins, static_cast<double>(twins->first),
                                static_cast<double>(twins->second)));
        return {};
    }
    // Identical specimens: every eigenvalue 0 but for rounding, and each share
    // 0 / 0 or noise.
    if (core::one_shape(data)) {
        kit::message(messages::no_variation);
        return {};
    }
    rt::Matrix pwscores = core::getpw_arbit(reference, data);
    if (!kit::all_finite(pwscores)) {
        kit::message(messages::not_finite);
        return {};
    }
    Components c = principal_components(pwscores);
    const rt::Index n = static_cast<rt::Index>(c.NumPCA);
    kit::show_first_axes(rt::at(c.percentexp, n - 1), rt::at(c.percentexp, n - 2));
    return State::Analysis{.pwscores = std::move(pwscores),
                           .Vmatrix = std::move(c.Vmatrix),
                           .Dmatrix = std::move(c.Dmatrix),
                           .percentexp = std::move(c.percentexp),
                           .PCAScores = std::move(c.PCAScores),
                           .NumPCA = rt::scalar(c.NumPCA)};
}

// What an analysis stores: the sample superimposed on its reference and the
// components. Computed and shown first; stored last, by moves that cannot
// fail, so that memory running out on the way leaves the state as it was.
struct Analysed {
    rt::Matrix DATA, GLIST, reference;
    State::Analysis analysis;

    void store(State& s) {
        s.sample = State::Sample{.DATA = std::move(DATA), .GLIST = std::move(GLIST), .reference = std::move(reference)};
        s.analysis = std::move(analysis);
    }
};

}  // namespace

void LoadGroupList(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.sample.DATA) || !kit::reference_angle_fits() || !memory_suffices(s)) return;
    const auto f = kit::choose_and_read();
    if (!f) return;
    // Up to its check the list is a load of its file; then the analysis runs.
    std::optional<rt::Matrix> glist = kit::doing(kit::load_words(f->fn), [&]() -> std::optional<rt::Matrix> {
        // A list written on one line is the same list, kept as a column.
        rt::Matrix g = f->y.rows() == 1 ? rt::Matrix(f->y.transpose()) : f->y;
        if (!acceptable_group_list(s, g)) return std::nullopt;
        return g;
    });
    if (!glist) return;

    Analysed a{.DATA = s.sample.DATA, .GLIST = std::move(*glist), .reference = {}, .analysis = {}};
    kit::show_group_list("File", f->fn, a.DATA.rows());
    kit::BusyPointer busy;
    kit::forget_shown_axis_values();

    const rt::Matrix reference = uses_loaded_reference(s) ? s.sample.reference : core::consensus_form(a.DATA);
    display::showshape_rot(reference, "b*");
    a.reference = round_to(reference, 10000);
    core::getpsup_in_place(a.DATA, a.reference);
    draw_group_forms(s, a.DATA, a.GLIST, true);
    if (!is_true(s.symbols.altcode)) display::setsymbolfill(rt::gca(), 1);
    kit::needing(analysis_need(s), [&] { a.analysis = compute_components(a.reference, a.DATA); });
    a.store(s);
}

void NoGroupList(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.sample.DATA) || !kit::reference_angle_fits() || !memory_suffices(s)) return;
    Analysed a{.DATA = s.sample.DATA,
               .GLIST = rt::Matrix(rt::Matrix::Ones(s.sample.DATA.rows(), 1)),
               .reference = {},
               .analysis = {}};
    kit::BusyPointer busy;
    kit::set_text(tags::GroupBox, "No Group List Used");
    kit::forget_shown_axis_values();

    rt::Matrix reference;
    if (uses_loaded_reference(s)) {
        reference = core::centerref(s.sample.reference);
        reference /= rt::Value(core::centsize(reference)).scalar();
    } else {
        reference = core::consensus_form(a.DATA);
    }
    a.reference = round_to(reference, 10000);
    rt::echo_value([&] { return a.reference; });
    rt::cla();
    display::showshape_rot(a.reference, "b*");
    core::getpsup_in_place(a.DATA, a.reference);
    rt::echo_value([&] { return a.DATA; });
    display::showshape_rot(a.DATA, "ko");
    if (!is_true(s.symbols.altcode)) display::setsymbolfill(rt::gca(), 1);
    kit::needing(analysis_need(s), [&] { a.analysis = compute_components(a.reference, a.DATA); });
    rt::echo_value([&] { return a.analysis.pwscores; });
    rt::echo_value([&] { return a.analysis.NumPCA; });
    a.store(s);
}

}  // namespace dorvane::actions
