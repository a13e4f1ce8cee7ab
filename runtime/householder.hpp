#pragma once
// Householder QR factorisation and products with its orthogonal factor, the
// work on the columns of the matrix being transformed spread over every core.
#include "runtime/matrix.hpp"

namespace rt {

// Eigen's blocked Householder QR factorisation of a, in place (R on and above
// the diagonal, the reflectors below it, their coefficients apart), with each
// panel's update of the columns to its right done by blocks of columns on
// every core. Each column goes through the same operations in any block, so
// the results are Eigen's HouseholderQR's bit for bit.
// Reference: Golub & Van Loan 1996 (Householder QR); Schreiber & Van Loan 1989 (blocks of reflectors).
void householder_qr(Matrix& a, Eigen::VectorXd& coefficients);

// x := Q x for the Q of a factorisation that householder_qr gave, by blocks
// of columns of x on every core: the results of Eigen's
// x.applyOnTheLeft(householderQ()) bit for bit.
// Reference: Golub & Van Loan 1996 (Householder QR); Schreiber & Van Loan 1989 (blocks of reflectors).
void apply_householder_q(const Matrix& factor, const Eigen::VectorXd& coefficients, Eigen::Ref<Matrix> x);

}  // namespace rt
