/*
 * Plots configuration rows as one-point line objects through a PointPlotter, then fits the view
 * with the "auto" and then "equal" axis modes. plot_landmarks handles the landmark pairs of one
 * row, plot_rows turns each row first, and turn_of takes the turn from an explicit theta or from
 * the reference angle box. The line format is parsed before hold is set, so a refused format
 * throws with the hold state untouched.
 */
#include "display/showshape.hpp"

#include <string>
#include <string_view>

#include "core/geometry.hpp"
#include "display/angle_text.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/plotting.hpp"
#include "graphics/types.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

constexpr std::string_view kSymbolList = ".ox+*sdv^<>ph";

// Landmarks 1 .. floor((n - 1) / 2) of one row, each as its own point; the
// handle of every point is echoed.
void plot_landmarks(const rt::Matrix& row, rt::PointPlotter& points) {
    // The last column is the cs slot, so a row of 7 values holds k = 3 landmarks, and a row of 1
    // or 2 values holds none.
    const rt::Index k = (row.cols() - 1) / 2;
    // With echo off, the pairs go to the plotter in one batch call; with echo on, each point is
    // plotted alone so its handle can be echoed.
    if (k > 0 && !rt::console().echo_enabled()) {
        points.plot_pairs(row.data(), static_cast<std::size_t>(k));
        return;
    }
    for (rt::Index j = 0; j < k; ++j) {
        const rt::Handle h = points.plot(row(0, 2 * j), row(0, 2 * j + 1));
        rt::console().echo([&] { return "ans = " + rt::num2str(h) + "\n"; });
    }
}

// Every landmark of every row of x, turned by `turn`, one point each.
void plot_rows(const rt::Matrix& x, double turn, std::string_view spec, const rt::PropertyList& props) {
    rt::PointPlotter points(spec, props);
    // Room for every point is reserved before plotting, and a zero count skips the reservation.
    const rt::Index count = x.rows() * ((x.cols() - 1) / 2);
    if (count > 0) points.reserve(static_cast<std::size_t>(count));
    for (rt::Index i = 0; i < x.rows(); ++i) plot_landmarks(core::formrotate(x.row(i), turn), points);
}

// Both axis calls echo the limits they leave.
void fit_view() {
    for (const char* mode : {"auto", "equal"}) {
        rt::axis(mode);
        rt::console().echo([&] { return "axis " + std::string(mode) + ": " + rt::num2str(rt::axis()) + "\n"; });
    }
}

double turn_of(std::optional<double> theta) {
    if (theta) return *theta;
    const std::optional<double> degrees = reference_angle_degrees();
    // An angle read from the box in degrees becomes radians; with no readable angle there is no
    // turn.
    return degrees ? degrees_to_radians(*degrees) : 0.0;
}

}  // namespace

double showshape(const rt::Matrix& x, const std::string& xform) {
    rt::parse_plot_spec(xform);  // a refused line format leaves hold as it was
    rt::hold(true);
    rt::PointPlotter points(xform, {{"MarkerSize", 3.0}});
    for (rt::Index i = 0; i < x.rows(); ++i) plot_landmarks(x.row(i), points);
    fit_view();
    return 1;
}

double showshape_rot(const rt::Matrix& x, const std::string& xform, std::optional<double> theta) {
    rt::parse_plot_spec(xform);
    const double turn = turn_of(theta);
    rt::hold(true);
    plot_rows(x, turn, xform, {{"MarkerSize", 3.0}});
    fit_view();
    return 1;
}

double showshapec(const rt::Matrix& x, const rt::Matrix& codelist, std::optional<double> theta) {
    // The code row is checked before the turn or any drawing.
    const rt::Matrix color{{rt::at(codelist, 1), rt::at(codelist, 2), rt::at(codelist, 3)}};
    // The index must lie in 1..13, the length of the symbol list, and it is shifted down by one
    // when the marker character is picked.
    const rt::Index marker = rt::checked_index(rt::at(codelist, 4), static_cast<rt::Index>(kSymbolList.size()));
    const double size = rt::at(codelist, 5);
    // A nonzero fill flag fills the markers in the marker colour; zero leaves them hollow.
    const rt::Value face = rt::at(codelist, 6) != 0 ? rt::Value(color) : rt::Value("None");
    const rt::PropertyList props = {{"MarkerSize", size},
                                    {"Marker", std::string(1, kSymbolList[static_cast<std::size_t>(marker - 1)])},
                                    {"Color", color},
                                    {"MarkerFaceColor", face}};
    const double turn = turn_of(theta);
    rt::hold(true);
    plot_rows(x, turn, "", props);
    fit_view();
    return 1;
}

}  // namespace display
