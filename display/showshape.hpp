#pragma once
// Configuration plots: every landmark of every configuration row drawn as its
// own one-point line object in the current axes. The axes are put on hold
// first and never cleared; the view ends fitted to everything shown, with
// equal scaling of x and y.
#include <optional>
#include <string>

#include "runtime/matrix.hpp"

namespace display {

// Landmarks j = 1 .. floor((n - 1) / 2) of every row, "MarkerSize" 3. Returns 1.
double showshape(const rt::Matrix& x, const std::string& xform = "k.");

// As showshape, every row first turned counter-clockwise about the origin by
// theta radians (cs carried). Without theta: the reference angle of the
// "RefAngleBox" control, 0 when there is none or it cannot be read.
double showshape_rot(const rt::Matrix& x, const std::string& xform = "k.", std::optional<double> theta = std::nullopt);

// A symbol code row: red, green, blue (0..1), marker index 1..13 into
// ".ox+*sdv^<>ph", marker size, fill flag.
inline const rt::Matrix& default_codelist() {
    static const rt::Matrix c{{0, 1, 0, 1, 6, 1}};
    return c;
}

// Turned as showshape_rot, each landmark drawn with the symbol of codelist.
// A code row of fewer than six values or a marker index outside 1..13 throws
// the runtime's index error before anything is drawn.
double showshapec(const rt::Matrix& x, const rt::Matrix& codelist = default_codelist(),
                  std::optional<double> theta = std::nullopt);

}  // namespace display
