#pragma once
// Steps shared by the two-group Procrustes routines: row normalisation, the
// rotation-only and the full fit of one row onto a form, and the turn of a
// consensus form onto its principal axes. Rows are configuration rows of
// m = 2k + 1 columns; the last column (cs) is never read by a fit.
#include "runtime/matrix.hpp"

namespace stats::detail {

// Landmark count of a sample of m columns. The x values sit in the odd columns
// up to m - 1 and the y values in the even ones, so an even width leaves an x
// without its y: the runtime's size error.
rt::Index landmark_count(const rt::Matrix& x);

// Every row centred on its landmark centroid and its first m - 1 values divided
// by its centroid size. A row whose landmarks all coincide has centroid size 0
// and no shape: its coordinates become NaN, as 0 / 0 gives, also when rounding
// in the centring leaves a residue that would otherwise be blown up to a
// unit-size form of noise. The NaN then runs through every later result.
// Reference: Bookstein 1991 (centroid size).
void normalise_rows(rt::Matrix& x);

// The steps on one form of k landmarks x1 y1 ... xk yk read from v with
// `stride` between consecutive values (the number of rows for a row of a
// matrix, 1 for a form whose values lie together); ref holds its 2k values
// together.
double centroid_size(const double* v, rt::Index stride, rt::Index k);
void full_fit_onto(double* v, rt::Index stride, const double* ref, rt::Index k);
void turn(double* v, rt::Index stride, rt::Index k, double c, double s);

// Whether the k landmarks x1 y1 ... xk yk, read from v with the given stride
// between consecutive values, all lie at one point (exact comparison).
bool landmarks_coincide(const double* v, rt::Index k, rt::Index stride);

// Least-squares scale and rotation of row i of x onto ref, without reflection.
// Reference: Rohlf & Slice 1990 (least-squares superimposition).
void full_fit_row_onto(rt::Matrix& x, rt::Index i, const rt::Matrix& ref, rt::Index k);

// Column mean of all m columns, summed row by row (one row gives that row).
rt::Matrix column_mean(const rt::Matrix& x);

// The angle that brings the principal axes of the (centred) form ref onto the
// coordinate axes by the smallest turn. Isotropic second moments (Sxx = Syy and
// Sxy = 0) have no principal axes; they get the angle 0.
double principal_axis_angle(const rt::Matrix& ref, rt::Index k);

// Every landmark of row i of x turned counter-clockwise by the angle whose
// cosine and sine are c and s.
void turn_row(rt::Matrix& x, rt::Index i, rt::Index k, double c, double s);

}  // namespace stats::detail
