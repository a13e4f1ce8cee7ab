#pragma once
// The engine of the two thin-plate-spline deformation displays, showpw5 (the
// target built from warp scores) and showform5 (two forms, the displacement
// exaggerated). Both superimpose a reference and a target form, turn them for
// display, fit the spline that carries the reference landmarks onto the
// target's, map a grid of nodes and draw one display kind into the current
// axes; they differ only in the options below.
#include <string>

#include "runtime/matrix.hpp"

namespace display {

// The display settings a caller passes after the seven required inputs.
struct DeformationSettings {
    double lineweight = 1;          // "LineWidth" of grid lines and landmark vectors
    std::string linespec = "k";     // grid lines and landmark vectors
    std::string symboltype = "kd";  // reference landmarks
    double aheadspec = 1;           // nonzero: arrow heads on landmark vectors
    double rangeexpansion = 1;      // grid range factor
    double trimreq = 0;             // nonzero: interactive grid trimming (kinds 1, 4)
    double defangle = 10;           // degrees: rotation dialog default, kind 5 turn
};

// Where the two displays differ.
struct DeformationVariant {
    double exageration = 1;          // factor on the landmark displacements
    bool landmark_numbers = true;    // write numbers when "NumberButton" is on
    bool echo_every_markloy = true;  // trim stage 4 echo: every move, or only when lowered
};

struct DeformationResult {
    rt::Matrix bigrefdef;   // superimposed, turned reference mapped by the spline; 1 last
    rt::Matrix bigrefdef2;  // the target after superimposition and turn; its own cs
    // Display turn in degrees for the Procrustes and RFTRA types; for every
    // other type the defangle given, so a stored angle never becomes empty.
    double theta = 0;
    // False when a message box refused the display: an unusable grid range
    // factor or density (refused before anything else, the axes untouched;
    // bigrefdef and bigrefdef2 are then the superimposed forms, unturned), an
    // unreadable reference angle with the rotation toggle off (likewise), or
    // a grid of more than 1000 nodes along x or y (the axes end cleared).
    // Kinds 98 and 99 draw no grid and are never refused for it.
    bool drawn = true;
};

// Superimposition types.
inline constexpr double kSupBC = 0, kSupSBR = 1, kSupProcrustes = 2, kSupRFTRA = 3;

// The fallback turn of the Procrustes and RFTRA types when there is no
// rotation toggle and the reference angle cannot be read.
inline constexpr double kFallbackTurn = 1.5707963267948966;

DeformationResult deformation_display(const rt::Matrix& reference, const rt::Matrix& target, double npts,
                                      double plottype, double suptype, double b1, double b2,
                                      const DeformationSettings& settings, const DeformationVariant& variant);

// The line specification of kind 4's landmark vectors: "k" when linespec
// begins with "r" or "R", else linespec.
std::string vector_linespec(const std::string& linespec);

}  // namespace display
