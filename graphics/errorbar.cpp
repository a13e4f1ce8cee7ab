/*
 * Draws error bars by building, for each series, one line whose points trace every bar and its two
 * tees, with NaN gaps between the pieces. The data is then plotted over it in the same colour. Row
 * vectors become columns, and a single x column is repeated for each y column. After that, all
 * four inputs must match in size.
 */
#include "graphics/errorbar.hpp"

#include <limits>
#include <string>

#include "graphics/figures.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/plotting.hpp"
#include "runtime/error.hpp"

namespace rt {

namespace {

Matrix as_columns(const Matrix& m) { return m.rows() == 1 ? Matrix(m.transpose()) : m; }

}  // namespace

Handles errorbar(const Matrix& x_in, const Matrix& y_in, const Matrix& l_in, const Matrix& u_in,
                 std::string_view symbol) {
    const Matrix y = as_columns(y_in);
    const Matrix l = as_columns(l_in);
    const Matrix u = as_columns(u_in);
    Matrix x = as_columns(x_in);
    if (x.cols() == 1 && y.cols() > 1 && x.rows() == y.rows()) x = x.replicate(1, y.cols());
    if (x.rows() != y.rows() || x.cols() != y.cols() || l.rows() != y.rows() || l.cols() != y.cols() ||
        u.rows() != y.rows() || u.cols() != y.cols())
        throw Error("X, Y and the error bars must have the same size.");

    const PlotSpec spec = parse_plot_spec(symbol);
    const Color colour = spec.color.value_or(Color{0, 0, 1});
    const PropertyList colour_prop = {{"Color", rgb(colour.r, colour.g, colour.b)}};
    // Each tee reaches a hundredth of the x range either side of the point, or 0 for empty x.
    const double tee = x.size() == 0 ? 0.0 : (x.maxCoeff() - x.minCoeff()) / 100;
    const double gap = std::numeric_limits<double>::quiet_NaN();

    // Per point: the bar, then the upper and the lower tee, each closed by a gap.
    const Index n = y.rows();
    // Each point takes nine rows. For x 2, y 5, l 1, u 2 the rows are (2,4)-(2,7), a gap,
    // (2-t,7)-(2+t,7), a gap, (2-t,4)-(2+t,4), a gap.
    Matrix bx(9 * n, y.cols()), by(9 * n, y.cols());
    for (Index c = 0; c < y.cols(); ++c) {
        for (Index i = 0; i < n; ++i) {
            const double xi = x(i, c), lo = y(i, c) - l(i, c), hi = y(i, c) + u(i, c);
            const double px[9] = {xi, xi, gap, xi - tee, xi + tee, gap, xi - tee, xi + tee, gap};
            const double py[9] = {lo, hi, gap, hi, hi, gap, lo, lo, gap};
            for (int k = 0; k < 9; ++k) {
                bx(9 * i + k, c) = px[k];
                by(9 * i + k, c) = py[k];
            }
        }
    }
    const Handle axes = gca();
    const bool held = ishold(axes);
    Handles out = plot(axes, bx, by, "-", colour_prop);
    // Hold is forced on so that the data plot does not clear the bars. The caller's hold state
    // comes back on both paths, including when that plot throws.
    hold(axes, true);
    try {
        const Handles data = plot(axes, x, y, symbol, colour_prop);
        out.insert(out.end(), data.begin(), data.end());
    } catch (...) {
        hold(axes, held);
        throw;
    }
    hold(axes, held);
    return out;
}

}  // namespace rt
