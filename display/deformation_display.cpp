#include "display/deformation_display.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "core/baseline.hpp"
#include "core/geometry.hpp"
#include "core/rftra.hpp"
#include "core/spline.hpp"
#include "display/aheadw.hpp"
#include "display/angle_text.hpp"
#include "display/deformation_grid.hpp"
#include "display/landmark_numbers.hpp"
#include "display/rotationhandler.hpp"
#include "display/showshape.hpp"
#include "display/styling_tools.hpp"
#include "display/window_tags.hpp"
#include "graphics/figures.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/plotting.hpp"
#include "graphics/properties.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/linalg.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMaxNodes = 1000;  // along either direction
const char* const kGridTitle = "Deformation Grid";

// One echoed line: a fixed text, or a function that makes the text, called
// only when echoes are on.
template <class Text>
void echo(Text&& text) {
    rt::console().echo([&] {
        if constexpr (std::is_invocable_v<Text&>)
            return std::string(text()) + "\n";
        else
            return std::string(text) + "\n";
    });
}

std::string handles_text(const rt::Handles& hs) {
    rt::Matrix m(1, static_cast<rt::Index>(hs.size()));
    for (std::size_t i = 0; i < hs.size(); ++i) m(0, static_cast<rt::Index>(i)) = hs[i];
    return hs.empty() ? "[]" : rt::num2str(m);
}

// The toggle's "Value"; a value that is not one number counts as off.
double toggle_value(rt::Handle h) {
    const rt::Value v = rt::get(h, "Value");
    if (!v.is_numeric() || v.matrix().size() != 1) return 0;
    return v.scalar();
}

struct Forms {
    rt::Matrix reference;
    rt::Matrix target;
};

// Both forms superimposed by the type; any other type leaves them.
void superimpose(Forms& f, double suptype, double b1, double b2) {
    if (suptype == kSupBC) {
        f.reference = core::basereg(f.reference, b1, b2);
        f.target = core::basereg(f.target, b1, b2);
        echo("using BC");
    } else if (suptype == kSupSBR) {
        f.reference = core::basereg(f.reference, b1, b2);
        f.target = core::basereg(f.target, b1, b2);
        f.reference = core::meth3sup(f.reference);
        f.target = core::meth3sup(f.target);
        echo("did sbr");
    } else if (suptype == kSupRFTRA) {
        f.target = core::rftra(f.target, f.reference);
    }
}

// The display turn of the Procrustes and RFTRA types, in radians.
// nullopt when the toggle is off and the reference angle cannot be read: the
// caller refuses the display with a message box.
std::optional<double> display_turn(Forms& f, double plottype, double defangle) {
    const rt::Handles toggle = rt::findobj_tag(tags::RotateRequest);
    echo([&] { return "nh = " + handles_text(toggle); });
    double theta = 0;
    if (toggle.empty()) {
        const std::optional<double> degrees = reference_angle_degrees();
        theta = degrees ? kPi * *degrees / 180 : kFallbackTurn;
        f.reference = core::formrotate(f.reference, theta);
    } else {
        const double rreq = toggle_value(toggle.front());
        echo([&] { return "rreq = " + rt::num2str(rreq); });
        if (rreq != 0 && plottype != 5) {
            RotationResult r = rotationhandler(rt::gcf(), rt::gca(), f.reference, defangle);
            theta = r.theta;
            f.reference = r.reference;
        } else if (rreq != 0) {
            theta = defangle * kPi / 180;
            f.reference = core::formrotate(f.reference, theta);
        } else {
            const std::optional<double> degrees = reference_angle_degrees();
            if (!degrees) return std::nullopt;
            theta = kPi * *degrees / 180;
            echo([&] { return "theta = " + rt::num2str(theta); });
            f.reference = core::formrotate(f.reference, theta);
        }
    }
    f.target = core::formrotate(f.target, theta);
    return theta;
}

// Every plot specification the display will draw with is read before
// anything is cleared or turned, so a refused one leaves the picture as it was.
void check_specifications(const DeformationSettings& s, double plottype) {
    rt::parse_plot_spec(s.symboltype);  // also draws the reference for the grid range
    const bool draws_lines = plottype == 1 || plottype == 3 || plottype == 4 || plottype == 5;
    if (draws_lines) rt::parse_plot_spec(s.linespec);
}

bool refuse(const std::string& why) {
    rt::frontend().msgbox(why, kGridTitle);
    return false;
}

// The grid range factor and density that a display can use.
bool grid_inputs_usable(double npts, double f) {
    if (std::isnan(f)) return refuse("The grid range factor is not a number.");
    if (!(f > 0.5)) return refuse("The grid range factor must be above 0.5.");
    if (!std::isfinite(npts) || npts < 1) return refuse("The grid density must be a number of 1 or more.");
    return true;
}

bool grid_size_usable(const GridSize& s) {
    if (!(s.nx <= kMaxNodes && s.ny <= kMaxNodes && s.ny >= 1))
        return refuse("The grid range factor and grid density give more than 1000 x 1000 grid nodes.");
    return true;
}

struct Drawing {
    const DeformationSettings& s;
    const rt::Matrix& reference;  // superimposed and turned
    const rt::Matrix& refxy;
    const rt::Matrix& bigrefdef;
    const rt::Matrix& bigrefdef2;
    const DeformationGrid& g;

    void grid(const rt::Matrix& xp, const rt::Matrix& yp) const {
        if (xp.size() == 0) return;
        rt::plot(xp, yp, s.linespec, {{"LineWidth", s.lineweight}});
        rt::hold(true);
        rt::plot(xp.transpose(), yp.transpose(), s.linespec, {{"LineWidth", s.lineweight}});
        rt::hold(true);
    }

    rt::Handle reference_points() const {
        const rt::Handles h =
            rt::plot(rt::Matrix(refxy.row(0).transpose()), rt::Matrix(refxy.row(1).transpose()), s.symboltype);
        return h.empty() ? 0 : h.front();  // a form without landmarks plots nothing
    }

    void landmark_vectors(const rt::Matrix& end_form, const std::string& spec) const {
        const rt::Matrix vt = core::vertxy(end_form);
        const rt::Index k = (reference.cols() - 1) / 2;
        for (rt::Index i = 0; i < k; ++i) {
            rt::Matrix xs(2, 1), ys(2, 1);
            xs << refxy(0, i), vt(0, i);
            ys << refxy(1, i), vt(1, i);
            rt::plot(xs, ys, spec, {{"LineWidth", s.lineweight}});
            if (s.aheadspec != 0) aheadw(refxy(0, i), refxy(1, i), vt(0, i), vt(1, i), 0.01);
        }
    }

    rt::Handle white_point() const { return rt::plot(0.0, 0.0, "w."); }

    // Arrows (u, v) at the grid nodes, the reference landmarks over them.
    void arrows(const rt::Matrix& u, const rt::Matrix& v) const {
        rt::quiver(g.xw, g.yw, u, v);
        rt::hold(true);
        echo_handle(reference_points());
    }

    // Filled contours of z over the grid, the reference landmarks over them.
    void filled_contours(const rt::Matrix& z) const {
        rt::contourf(g.xw, g.yw, z);
        rt::hold(true);
        echo_handle(reference_points());
    }

    // Landmark vectors to end_form alone, on a plot started by a white point.
    void vectors_alone(const rt::Matrix& end_form) const {
        echo_handle(white_point());
        rt::hold(true);
        landmark_vectors(end_form, s.linespec);
        showshape(reference, s.symboltype);
    }

    void kind(double plottype) const {
        const rt::Matrix zeros = rt::Matrix::Zero(g.xv.rows(), g.xv.cols());
        if (plottype == 1) {
            grid(g.xp, g.yp);
            reference_points();
        } else if (plottype == 2) {
            arrows(g.xv, g.yv);
        } else if (plottype == 3) {
            vectors_alone(bigrefdef);
        } else if (plottype == 4) {
            grid(g.xp, g.yp);
            landmark_vectors(bigrefdef, vector_linespec(s.linespec));
            reference_points();
        } else if (plottype == 5) {
            vectors_alone(bigrefdef2);
        } else if (plottype == 6) {
            arrows(g.xv, zeros);
        } else if (plottype == 7) {
            arrows(zeros, g.yv);
        } else if (plottype == 8) {
            filled_contours(g.xv.cwiseAbs());
        } else if (plottype == 9) {
            filled_contours(g.yv.cwiseAbs());
        }
    }

    static void echo_handle(rt::Handle h) {
        echo([&] { return "h = " + rt::num2str(h); });
    }
};

// What each trim stage waits for. The first corner starts near the grid's
// lower left, the second at its upper right.
const char* const kTrimPrompts[] = {
    "Trim grid, step 1 of 4: click right or left of the lower left square to move it along x; "
    "right-click when it is in place (Escape too).",
    "Trim grid, step 2 of 4: click above or below the lower left square to move it along y; "
    "right-click when it is in place (Escape too).",
    "Trim grid, step 3 of 4: click right or left of the upper right square to move it along x; "
    "right-click when it is in place (Escape too).",
    "Trim grid, step 4 of 4: click above or below the upper right square to move it along y; "
    "right-click to trim the grid (Escape too).",
};

// A corner of the trimmed grid: node (ix, iy), 1-based, kept on the grid.
struct Corner {
    rt::Index ix, iy;
};

// Trim stages: each moves one index of one corner a node at a time towards
// the clicks until a right click or Escape; indices stay on the grid. The
// trimmed picture shows what the whole one did (landmark numbers included)
// with the grid cut to the corners.
void trim_grid(const Drawing& d, double plottype, const DeformationVariant& variant) {
    const DeformationGrid& g = d.g;
    const rt::Index nx = g.xp.rows(), ny = g.xp.cols();
    Corner up{std::min<rt::Index>(4, nx), std::min<rt::Index>(4, ny)};
    Corner lo{nx, ny};
    auto mark = [&](const Corner& c) { return rt::plot(g.xp(c.ix - 1, c.iy - 1), g.yp(c.ix - 1, c.iy - 1), "rs"); };
    rt::Handle hup = mark(up);
    rt::Handle hlo = mark(lo);
    setsymbolfill(rt::gca(), 1);

    struct Stage {
        Corner* corner;
        bool along_x;
        rt::Handle* mark;
    };
    const Stage stages[] = {{&up, true, &hup}, {&up, false, &hup}, {&lo, true, &hlo}, {&lo, false, &hlo}};
    rt::ScopedPrompt waiting(kTrimPrompts[0]);
    for (int stage = 0; stage < 4; ++stage) {
        const Stage& st = stages[stage];
        if (stage > 0) waiting.say(kTrimPrompts[stage]);
        for (;;) {
            const std::optional<rt::Pick> click = rt::frontend().ginput();
            if (!click || click->button == 3) break;
            Corner& c = *st.corner;
            rt::Index& index = st.along_x ? c.ix : c.iy;
            const rt::Index last = st.along_x ? nx : ny;
            const double here = st.along_x ? g.xp(c.ix - 1, c.iy - 1) : g.yp(c.ix - 1, c.iy - 1);
            const double at = st.along_x ? click->x : click->y;
            const bool raise = at > here;
            index = std::clamp<rt::Index>(raise ? index + 1 : index - 1, 1, last);
            if (stage == 3 && (variant.echo_every_markloy || !raise))
                echo([&] { return "markloy = " + rt::num2str(static_cast<double>(lo.iy)); });
            rt::delete_object(*st.mark);
            *st.mark = mark(c);
            setsymbolfill(rt::gca(), 1);
        }
    }
    echo([&] {
        return rt::num2str(rt::Matrix{{static_cast<double>(lo.ix), static_cast<double>(up.ix),
                                       static_cast<double>(lo.iy), static_cast<double>(up.iy)}});
    });
    rt::cla();

    const rt::Index rows = lo.ix - up.ix + 1, cols = lo.iy - up.iy + 1;
    if (rows > 0 && cols > 0) {
        d.grid(g.xp.block(up.ix - 1, up.iy - 1, rows, cols), g.yp.block(up.ix - 1, up.iy - 1, rows, cols));
    }
    if (plottype == 4) d.landmark_vectors(d.bigrefdef, vector_linespec(d.s.linespec));
    d.reference_points();
    if (variant.landmark_numbers) write_landmark_numbers(d.reference);
}

}  // namespace

std::string vector_linespec(const std::string& linespec) {
    if (!linespec.empty() && (linespec[0] == 'r' || linespec[0] == 'R')) return "k";
    return linespec;
}

DeformationResult deformation_display(const rt::Matrix& reference, const rt::Matrix& target, double npts,
                                      double plottype, double suptype, double b1, double b2,
                                      const DeformationSettings& s, const DeformationVariant& variant) {
    echo([&] { return "suptype = " + rt::num2str(suptype); });
    if (reference.rows() != 1 || target.rows() != 1 || reference.cols() != target.cols()) rt::errors::size_mismatch();
    const bool returns_only = plottype == 98 || plottype == 99;
    check_specifications(s, plottype);

    DeformationResult out;
    Forms f{reference, target};
    superimpose(f, suptype, b1, b2);
    out.theta = s.defangle;
    out.bigrefdef2 = f.target;
    out.bigrefdef = f.reference;
    if (!returns_only && !grid_inputs_usable(npts, s.rangeexpansion)) {
        out.drawn = false;
        return out;
    }

    if (suptype == kSupProcrustes || suptype == kSupRFTRA) {
        const std::optional<double> turn = display_turn(f, plottype, s.defangle);
        if (!turn) {
            rt::frontend().msgbox("The reference angle must be one number of degrees.", "Reference Angle");
            out.drawn = false;
            return out;
        }
        out.theta = 180 * *turn / kPi;
    }
    out.bigrefdef2 = f.target;

    // The spline that carries the reference landmarks onto the
    // target's (displacements times the exaggeration).
    const rt::Matrix refxy = core::vertxy(f.reference);
    const rt::Matrix tgtxy = core::vertxy(f.target);
    const rt::Index k = refxy.cols();
    rt::Matrix targetxy = rt::Matrix::Zero(k + 3, 2);
    for (rt::Index i = 0; i < k; ++i) {
        targetxy(i, 0) = variant.exageration * (tgtxy(0, i) - refxy(0, i));
        targetxy(i, 1) = variant.exageration * (tgtxy(1, i) - refxy(1, i));
    }
    const rt::Matrix L = core::gettspl(refxy);
    const rt::Matrix weight = rt::mtimes(rt::inv(L), targetxy);
    out.bigrefdef = core::reversepw6u(f.reference, weight);

    // The range of the grid: the reference form fitted with equal scaling,
    // or for kind 5 whatever the axes show.
    if (plottype != 5) {
        rt::cla();
        showshape(f.reference, s.symboltype);
        rt::axis("auto");
        rt::axis("equal");
    }
    const rt::Matrix limits = rt::axis();
    if (plottype != 5) rt::cla();
    echo([&] { return "pwarps = " + rt::num2str(static_cast<double>((reference.cols() - 1) / 2)); });
    if (returns_only) return out;

    const GridRange range = widen_grid_range(limits, s.rangeexpansion);
    const GridSize size = grid_size(range, npts);
    if (!grid_size_usable(size)) {
        out.drawn = false;
        return out;
    }
    const DeformationGrid g = deformation_grid(refxy, weight, range, size);

    const Drawing d{s, f.reference, refxy, out.bigrefdef, out.bigrefdef2, g};
    d.kind(plottype);
    if (variant.landmark_numbers) write_landmark_numbers(f.reference);
    if (s.trimreq != 0 && (plottype == 1 || plottype == 4)) trim_grid(d, plottype, variant);
    return out;
}

}  // namespace display
