#pragma once
// How a switchyard tests its globals, and the checks an action makes before
// it draws, asks for a file or writes. A global holding no value is an empty
// matrix (or text).
#include <optional>
#include <string>
#include <vector>

#include "programs/common/tag.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// A global that holds a value (not the empty "no value").
inline bool has_value(const rt::Matrix& m) { return m.size() > 0; }

// The one number a global holds; the runtime's error when it holds none or
// several.
double scalar_value(const rt::Matrix& m);

// A condition as the switchyard tests its globals: true when the value is
// present and every entry is nonzero.
bool is_true(const rt::Matrix& m);

// True when every value is a finite number.
bool all_finite(const rt::Matrix& x);

// The result an action needs has been calculated; otherwise a message box
// (without title) shows `not_calculated` and the answer is false.
bool calculated(const rt::Matrix& result, const std::string& not_calculated);

// v is a whole number from low to high (so neither NaN nor infinite).
bool whole_in_range(double v, double low, double high);

// The whole number typed into a box (str2num of its text) when it is one
// number from low to high; 0, which no such range holds, otherwise.
int whole_number_from(const rt::Matrix& typed, double low, double high);

// What the box with this tag holds, for its refusal, as the user typed it
// (without the blanks around it, cut short after 40 characters): bare when it
// reads as one number ("360.0000001", "1e400"), otherwise in quotes ("\"abc\"",
// "\"\"" for an empty box). A refusal never names a value other than the one
// typed, such as a number rounded to one the box would take.
std::string typed_in(Tag tag);

// The number typed into the box with this tag when it is one finite number;
// otherwise (NaN, Inf, -Inf, text that is not one number, an empty box) a
// message box shows `refusal`, a format given what the box holds (typed_in),
// and the result is nullopt.
std::optional<double> finite_number_in(Tag tag, const char* refusal);
// The refusals of the deformation scale boxes, with what the box holds.
inline const char* const scale_value_text = "Please enter a finite number as the scale of the deformation, not %s";
inline const char* const marker_scale_value_text =
    "Please enter a finite number as the scale of the markers' deformation, not %s";

// The grid range factor typed into the box with this tag, when it is one
// number above 0.5 and at most 1e6; otherwise a message box says what the box
// takes and what it holds ("Please enter a grid range factor above 0.5 and at
// most 1000000 in the Range box, not Inf") and the result is nullopt. At 0.5
// or below the grid has no width; beyond 1e6 the form is lost in a dot, and
// the grid's spline overflows long before the factor does.
std::optional<double> range_factor_in(Tag tag);

// The reference angle typed into the Angle box (RefAngleBox), in degrees,
// when it is one number from -360 to 360; otherwise a message box says what
// the box takes (angle_value_text with what it holds) and the result is
// nullopt. A turn beyond a whole one either way shows nothing a turn within
// it does not, and near the largest number its radians overflow, which would
// turn every form drawn into NaN. Without the box (its window closed) nothing
// is read and the result is 0.
std::optional<double> reference_angle_in();
inline const char* const angle_value_text = "Please enter an angle from -360 to 360 degrees in the Angle box, not %s";

// True when an action that turns its forms by the Angle box (`turns`) finds
// an angle there that reference_angle_in takes, and when it does not turn
// by it; false after the refusal.
bool reference_angle_fits(bool turns = true);

// Whether a deformation display of superimposition type `suptype` turns its
// forms by the Angle box: the Procrustes (2) and resistant-fit (3) types
// while the RotateRequest toggle is off (while it is on, the rotation dialog
// asks for the turn).
bool deformation_turns_by_angle_box(double suptype);

// The values a deformation is drawn from, made with the scale typed by the
// user into `scale_box` (a warp score row, or the displacements of the
// landmarks): each finite and at most 1e100 in size, where the spline's grid
// stays finite; otherwise a message box says the scale is too large and the
// answer is false.
bool deformation_values_fit(const rt::Matrix& values, Tag scale_box);
// With the scale as typed (typed_in).
inline const char* const scale_too_large_text = "The scale %s is too large for the deformation to be computed";

// A group of specimens as a covariance pooled within the groups sees it.
struct GroupSpread {
    double group = 0;  // its number, as the user knows it
    rt::Index specimens = 0;
    bool varies = false;  // its specimens do not all have one shape
};

// Why a covariance pooled within the groups, of `variables` variables (named
// by `variables_text`, "the 12 shape coordinates"), cannot be computed from
// how the groups vary, when each specimen has been counted already: no group
// varies ("there is no shape variation within the groups (the specimens of
// each group all have one shape)"), or the groups that vary have fewer
// specimens than their number plus the variables ("group 2 has no shape
// variation, and the 6 specimens of the other groups are too few for the
// covariance of ..."). nullopt when neither holds.
std::optional<std::string> pooled_spread_fault(const std::vector<GroupSpread>& groups, rt::Index variables,
                                               const std::string& variables_text);

}  // namespace kit
