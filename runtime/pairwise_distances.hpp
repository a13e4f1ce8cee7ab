#pragma once
// Distances between the rows of a matrix, and the two layouts of such
// distances: a row of the pairs (1,2), (1,3), ..., (1,n), (2,3), ..., (n-1,n)
// and the symmetric n x n matrix with zeros on its diagonal.
#include <string>

#include "runtime/matrix.hpp"

namespace rt {

// pdist: the distance of every pair of rows of x as a 1 x n(n-1)/2 row.
// Metrics: "euclidean"; "seuclidean" (each column divided by its standard
// deviation, or by the scales given as param); "mahalanobis" (with the
// covariance of x, or the one given as param). Another metric throws.
// Reference: Mahalanobis 1936 (the Mahalanobis distance).
Matrix pdist(const Matrix& x, const std::string& metric = "euclidean", const Matrix& param = Matrix());

// squareform: a row or column of n(n-1)/2 distances to the n x n matrix (an
// empty input gives the 1 x 1 zero matrix); a square matrix of two or more
// rows with a zero diagonal to the row of its lower triangle, column by
// column. direction "tomatrix" or "tovector" forces the way; "" chooses by
// shape.
Matrix squareform(const Matrix& y, const std::string& direction = "");

}  // namespace rt
