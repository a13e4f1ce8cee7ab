#pragma once
// Distances between forms: the full Procrustes distance of two forms, and
// the distances of every row of a sample from one reference form.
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
// Reference: Dryden & Mardia 1998 (full Procrustes distance, from Helmertized forms).
FpDist fpdist(const rt::Matrix& x1, const rt::Matrix& x2);

// The unit-size position-free forms of many configurations, as fpdist forms
// them, made once for distances to many references.
class FpDistForms {
public:
    // The configurations are the columns of `columns` (x1 y1 ... xk yk with
    // k = floor(rows / 2), a cs after them ignored).
    explicit FpDistForms(const rt::Matrix& columns);

private:
    friend class FpDistTo;
    rt::Index k_;
    rt::Matrix z_;                  // 2(k - 1) x n: the contrasts of configuration i, x then y
    std::vector<char> degenerate_;  // its landmarks all at one point
};

// fpdist(x1, x2) of many x1 against one x2: the Helmert rows and the
// unit-size contrasts of x2 are formed once.
class FpDistTo {
public:
    explicit FpDistTo(const rt::Matrix& x2);
    FpDist operator()(const rt::Matrix& x1) const;
    // x1 = configuration i of forms (the same as passing its values).
    FpDist operator()(const FpDistForms& forms, rt::Index i) const;
    // The sum, in the order given, of the signed squares of the distances of
    // configurations which[0 .. n) of forms.
    double sum_of_squares(const FpDistForms& forms, const rt::Index* which, rt::Index n) const;

private:
    rt::Index k_;
    bool degenerate_ = false;               // x2's landmarks all at one point
    std::vector<detail::HelmertRow> rows_;  // Helmert row i at i
    rt::Matrix z2_;
};

// Distances of every row of a sample from one reference form. Each returns an
// n x 2 matrix: column 1 the distance of row i (after the routine's fit) from
// xref over columns 1..m-1, column 2 the row's own last value x(i, m) as
// passed. xref comes first, is used as passed (neither centred nor scaled) and
// only its first m - 1 values are read, in element order.

// After a full Procrustes fit of the rows onto xref (getfullpsup).
// Reference: Dryden & Mardia 1998 (full Procrustes distance).
rt::Matrix fullpdist(const rt::Matrix& xref, const rt::Matrix& x);

// After a partial Procrustes fit (centred, unit size, turned onto xref).
// Reference: Dryden & Mardia 1998 (partial Procrustes distance).
rt::Matrix pdisthds(const rt::Matrix& xref, const rt::Matrix& x);
// The same computation under its second name.
rt::Matrix pdisthds2(const rt::Matrix& xref, const rt::Matrix& x);

// Without a fit, for rows already registered (BC or SBR).
rt::Matrix pdistbc(const rt::Matrix& xref, const rt::Matrix& x);

}  // namespace stats
