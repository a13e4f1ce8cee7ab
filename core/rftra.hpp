#pragma once
// Resistant-fit superimposition (repeated medians) of one row onto another.
#include "runtime/matrix.hpp"

namespace core {

// The fit and its parameters. The fitted point of (x, y) is
// (x*t3 - t4*y + t1, x*t4 + t3*y + t2), with t3 = scale*cos(rotangle) and
// t4 = -scale*sin(rotangle).
struct RftraFit {
    double scale = 0;
    double rotangle = 0;  // radians
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    rt::Matrix y;  // the fitted row, cs of data carried
};

// Fits data (2k+1 values) onto target (same layout; its cs is not read).
// Angle differences of landmark pairs are brought into (-pi, pi] before the
// medians. A target shorter than data throws the runtime's index error.
// Echoes nothing; rftra() below does.
// Reference: Siegel & Benson 1982 (resistant fit by repeated medians).
RftraFit rftra_fit(const rt::Matrix& data, const rt::Matrix& target);

// The fitted row; echoes scale and [T1 T2 T3 T4] on the console's echo channel.
rt::Matrix rftra(const rt::Matrix& data, const rt::Matrix& target);

}  // namespace core
