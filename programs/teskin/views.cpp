// Sample views: the superimposed specimens, and the unknown ones when they are
// scored, in the Procrustes frame, in BC or in SBR registration.
#include <optional>

#include "core/baseline.hpp"
#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/baseline_boxes.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/guards.hpp"
#include "programs/teskin/program.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/tags.hpp"
#include "runtime/echo.hpp"

namespace teskin::actions {

namespace {

// The baseline boxes' landmarks, when they are two different landmarks of the
// sample and every specimen shown, known or unknown, can be registered on
// them; otherwise a message box says what is wrong.
std::optional<kit::Baseline> view_baseline(const State& s) {
    rt::echo_value([&] { return static_cast<double>(kit::find(tags::BaseBox1)); });
    rt::echo_value([&] { return static_cast<double>(kit::find(tags::BaseBox2)); });
    const auto b = kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, (s.sample.DATA.cols() - 1) / 2);
    if (!b || !kit::registrable_on(s.sample.DATA, *b, "the sample") ||
        (kit::is_true(s.unknowns.scores.UNKNOWNACTIVE) &&
         !kit::registrable_on(s.unknowns.UDATA, *b, "the unknown specimens")))
        return std::nullopt;
    return b;
}

// The known specimens, then the unknown ones, each with its group's symbol;
// `register_rows` gives the rows to draw and `turn` whether the reference
// angle turns them. Every marker ends filled.
template <class Registration>
void draw_sample(const State& s, const Registration& register_rows, bool turn) {
    rt::cla();
    const rt::Matrix known = register_rows(s.sample.DATA);
    draw_group_forms(s, known, s.sample.GLIST, turn);
    if (kit::is_true(s.unknowns.scores.UNKNOWNACTIVE))
        draw_group_forms(s, register_rows(s.unknowns.UDATA), s.unknowns.UGLIST, turn);
    display::setsymbolfill(rt::gca(), 1, figure_tools());
}

}  // namespace

void ShowProcrustes(State& s, const rt::Value&) {
    if (!analysis_done(s) || !kit::reference_angle_fits()) return;
    draw_sample(
        s, [](const rt::Matrix& x) { return x; }, true);
}

void ShowBC(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const auto b = view_baseline(s);
    if (!b) return;
    draw_sample(
        s, [&](const rt::Matrix& x) { return core::basereg(x, b->b1, b->b2); }, false);
}

void ShowSBR(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const auto b = view_baseline(s);
    if (!b) return;
    draw_sample(
        s, [&](const rt::Matrix& x) { return core::meth3sup(core::basereg(x, b->b1, b->b2)); }, false);
}

}  // namespace teskin::actions
