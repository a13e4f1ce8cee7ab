// Sample views: the superimposed specimens in Procrustes, BC or SBR
// registration, and the mean form of each group.
#include "core/baseline.hpp"
#include "core/procrustes.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/baseline_boxes.hpp"
#include "programs/common/window.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/console.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

void echo_baseline_boxes() {
    rt::echo_value([] { return kit::find(tags::BaseBox1); });
    rt::echo_value([] { return kit::find(tags::BaseBox2); });
}

// The baseline of the sample's landmarks, asked before the picture is cleared.
std::optional<kit::Baseline> read_baseline(const State& s) {
    echo_baseline_boxes();
    return kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, (s.sample.DATA.cols() - 1) / 2);
}

// Every row in row order with its group's symbols; the default symbols are
// turned by the reference angle only when `turn_default` says so.
void draw_sample(const State& s, const rt::Matrix& x, bool turn_default) {
    draw_group_forms(s, x, s.sample.GLIST, turn_default);
    if (!is_true(s.symbols.altcode)) display::setsymbolfill(rt::gca(), 1);
}

// The sample registered on the baseline of the boxes: BC, then SBR when
// `sbr`.
void show_on_baseline(const State& s, bool sbr) {
    if (!analysis_done(s) || !view_angle_fits(s, false)) return;
    const auto b = read_baseline(s);
    // A specimen whose baseline landmarks are not apart has no registration
    // on them: named before the picture is cleared.
    if (!b || !kit::registrable_on(s.sample.DATA, *b, "the sample")) return;
    rt::cla();
    const rt::Matrix bc = core::basereg(s.sample.DATA, b->b1, b->b2);
    draw_sample(s, sbr ? core::meth3sup(bc) : bc, false);
}

}  // namespace

void ShowProcrustes(State& s, const rt::Value&) {
    if (!analysis_done(s) || !view_angle_fits(s, true)) return;
    rt::cla();
    draw_sample(s, s.sample.DATA, true);
}

void ShowBC(State& s, const rt::Value&) { show_on_baseline(s, false); }

void ShowSBR(State& s, const rt::Value&) { show_on_baseline(s, true); }

void ShowMeans(State& s, const rt::Value& fpass) {
    if (!analysis_done(s) || !view_angle_fits(s, false)) return;
    const double kind = fpass.is_numeric() && fpass.matrix().size() == 1 ? fpass.scalar() : 0;
    // The boxes are read in every frame, but only BC and SBR need them.
    std::optional<kit::Baseline> b;
    if (kind == 1 || kind == 2) {
        b = read_baseline(s);
        if (!b) return;
    } else {
        echo_baseline_boxes();
    }
    rt::cla();
    const rt::Index m = s.sample.DATA.rows();
    const double G = kit::scalar_value(rt::max(s.sample.GLIST).values);

    // Checking pass: a specimen whose group number names no group is reported.
    rt::Matrix ngmember = rt::Matrix::Zero(1, static_cast<rt::Index>(std::max(G, 0.0)));
    for (rt::Index i = 1; i <= m; ++i) {
        try {
            rt::at(ngmember, rt::checked_index(rt::at(s.sample.GLIST, i), ngmember.size())) += 1;
        } catch (const rt::Error&) {
            rt::console().write("Error caught in GLIST loop\n");
            rt::echo_value([&] { return static_cast<double>(i); });
            rt::echo_value([&] { return static_cast<double>(m); });
            rt::echo_value([&] { return rt::at(s.sample.GLIST, i); });
            rt::echo_value([&] { return rt::Matrix{{1.0, static_cast<double>(ngmember.size())}}; });
        }
    }

    for (rt::Index g = 1; static_cast<double>(g) <= G; ++g) {
        std::vector<rt::Index> members;
        for (rt::Index i = 1; i <= m; ++i)
            if (rt::at(s.sample.GLIST, i) == static_cast<double>(g)) members.push_back(i);
        if (members.empty()) continue;

        rt::Matrix dmean;
        if (members.size() == 1) {
            dmean = s.sample.DATA.row(members[0] - 1);
        } else {
            rt::Matrix rows(static_cast<rt::Index>(members.size()), s.sample.DATA.cols());
            for (std::size_t j = 0; j < members.size(); ++j)
                rows.row(static_cast<rt::Index>(j)) = s.sample.DATA.row(members[j] - 1);
            dmean = core::getpsup(core::getconsensus(rows).y, s.sample.reference);
        }
        if (kind == 1)
            dmean = core::basereg(dmean, b->b1, b->b2);
        else if (kind == 2)
            dmean = core::meth3sup(core::basereg(dmean, b->b1, b->b2));
        draw_group_forms(s, dmean, rt::scalar(static_cast<double>(g)), false);
    }
}

}  // namespace dorvane::actions
