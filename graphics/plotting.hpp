#pragma once
// Drawing into axes: plot, line, text, patch, titles, cla, hold, axis,
// quiver, contourf, delete. Every function without an axes argument draws
// into the current axes (gca), creating a figure and axes when none exist.
// A plot into axes that are not held first clears them (children, title,
// hold and scaling back to their defaults); line, text and patch never clear.
#include <string>
#include <string_view>

#include "graphics/objects.hpp"
#include "graphics/types.hpp"
#include "runtime/matrix.hpp"

namespace rt {

// plot(x, y, spec, props): vectors of one length give one line; a vector and
// a matrix give one line per column (per row when only the rows match the
// vector's length); two matrices of one size give one line per column.
// Property/value pairs are applied to every line after the plot specification.
// Returns the handles of the lines, in column order. Sizes that do not fit
// throw rt::Error "Vectors must be the same lengths.".
Handles plot(const Matrix& x, const Matrix& y, std::string_view spec = "", const PropertyList& props = {});
Handles plot(Handle axes, const Matrix& x, const Matrix& y, std::string_view spec = "", const PropertyList& props = {});
// plot(y, spec): the values of a vector against their positions 1, 2, ...
// (a matrix: each column against its row numbers).
Handles plot(const Matrix& y, std::string_view spec, const PropertyList& props = {});
// A single point: the common case of one marker per landmark.
Handle plot(double x, double y, std::string_view spec = "", const PropertyList& props = {});

// Many single points of one line format and property list, each as
// rt::plot(x, y, spec, props) would draw it, with the format and the
// properties read once rather than at every point.
class PointPlotter {
public:
    PointPlotter(std::string_view spec, const PropertyList& props);
    Handle plot(double x, double y);
    // count points whose x and y alternate at xy (x1 y1 x2 y2 ...), as count
    // calls of plot() draw them, the axes' change reported once.
    void plot_pairs(const double* xy, std::size_t count);
    // Room for so many more points in the current axes.
    void reserve(std::size_t count);

private:
    void prepare();
    std::string spec_;
    PropertyList props_;
    bool ready_ = false;
    bool look_only_ = false;  // every property is one of the line's look
    LineLook look_;
};

// Low-level line: one line per column, never clears, no plot specification.
Handles line(const Matrix& x, const Matrix& y, const PropertyList& props = {});

// A text at (x, y) in data units: 10 pt, anchored left-middle.
Handle text(double x, double y, std::string_view string, const PropertyList& props = {});

// A filled polygon; the colour as a 1 x 3 row or a colour letter.
Handle patch(const Matrix& x, const Matrix& y, const Color& face, const PropertyList& props = {});

// Title and axis labels of the current axes (replacing any earlier one).
Handle title(std::string_view text, const PropertyList& props = {});
Handle xlabel(std::string_view text, const PropertyList& props = {});
Handle ylabel(std::string_view text, const PropertyList& props = {});

// cla: removes the children and the title of the axes; keeps hold and scaling.
void cla();
void cla(Handle axes);

// hold "on"/"off" of the current axes; hold(true) is hold "on".
void hold(bool on);
void hold(std::string_view on_off);
void hold(Handle axes, bool on);
bool ishold(Handle axes = 0);  // 0: the current axes

// axis: the current limits [xmin xmax ymin ymax] as 1 x 4.
Matrix axis();
Matrix axis(Handle axes);
// axis("auto"), axis("equal"), axis("normal"), axis("manual") (freeze the
// current limits), axis("tight") (data bounds without rounding).
void axis(std::string_view mode);
void axis(Handle axes, std::string_view mode);
// axis([xmin xmax ymin ymax]): manual limits. Throws rt::Error unless 4
// values with xmin < xmax and ymin < ymax.
void axis(const Matrix& limits);
void axis(Handle axes, const Matrix& limits);

// quiver(X, Y, U, V): an arrow at every (X, Y) along (U, V), scaled so the
// longest arrow is 0.9 of the grid spacing, heads a third of the arrow.
// Built from two line objects (shafts, heads) with NaN between arrows;
// returns their handles. X, Y, U, V have one size, or X and Y are vectors
// with one value per column and per row of U and V.
Handles quiver(const Matrix& X, const Matrix& Y, const Matrix& U, const Matrix& V, const PropertyList& props = {});

// contourf(X, Y, Z): filled contours of Z over the grid (X, Y), about 10
// levels between the least and the greatest value, a fixed colour map; one
// patch per level (a constant field is one patch of one colour). X and Y
// may be vectors with one value per column and per row of Z.
// Returns the patches' handles, lowest level first.
Handles contourf(const Matrix& X, const Matrix& Y, const Matrix& Z);
// The levels contourf uses for values from lo to hi, and the colour of level i.
std::vector<double> contour_levels(double lo, double hi);
Color contour_color(std::size_t level, std::size_t count);

// delete: removes objects (and their descendants); invalid handles throw.
void delete_object(Handle h);
void delete_objects(const Handles& hs);

}  // namespace rt
