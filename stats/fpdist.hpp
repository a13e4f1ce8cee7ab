#pragma once
#include <vector>
#include "runtime/matrix.hpp"
#include "stats/helmert.hpp"

namespace stats {

// Full Procrustes distance between two configurations, reflections admitted.
// square = 1 - beta^2 with beta the sum of the singular values of the two
// unit-size, position-free forms. When the forms match to within rounding, beta
// can exceed 1 and the square is a tiny negative number: the distance is then
// imaginary, and `distance` holds its magnitude sqrt(-square). Goodall's F test
// uses the signed square.
struct FpDist {
    double square;
    double distance;
    bool imaginary() const { return square < 0; }
};

// Landmarks: k = floor(columns of x1 / 2) from x1, the same number from x2 (a
// trailing cs is ignored); another landmark count in x2 is the runtime's size
// error.
FpDist fpdist(const rt::Matrix& x1, const rt::Matrix& x2);

namespace detail {
// A form made ready for fpdist: its position-free Helmert contrasts at unit
// size, or no shape (every landmark at one point).
struct PreparedForm {
    rt::Matrix z;  // (k - 1) x 2
    bool no_shape = false;
};
// The k landmarks x1 y1 ... xk yk read from v with `stride` between
// consecutive values (a row of a column-major matrix); rows = helmert_rows(k).
PreparedForm prepare_form(const double* v, rt::Index k, rt::Index stride, const std::vector<HelmertRow>& rows);
// fpdist of two prepared forms of the same k, computed as fpdist computes it.
FpDist fpdist_prepared(const PreparedForm& a, const PreparedForm& b);
}  // namespace detail

}  // namespace stats
