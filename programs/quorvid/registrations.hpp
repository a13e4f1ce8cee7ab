#pragma once
// Quorvid's own registrations and alignments of configuration rows. Landmark j
// sits in columns 2j-1 (x) and 2j (y); baseline numbers are checked and a
// number outside 1..k throws the runtime's index error.
#include "runtime/matrix.hpp"

namespace quorvid {

// Raw coordinate rows (2k columns, no cs) in Bookstein coordinates on b1 and
// b2, then each raw row's centroid size appended (sizes in the units read,
// not of the registered rows).
rt::Matrix baseregcs(const rt::Matrix& x, double b1, double b2);

// Each row's landmark coordinates divided by its centroid size; cs kept.
// Not centred: only the scale changes.
rt::Matrix brccs(const rt::Matrix& x);

// Every row centred, at unit centroid size and turned onto its principal
// axes (the sum of x*y over the landmarks becomes 0); the last value kept.
// A form with Sxx equal to Syy is not turned.
rt::Matrix pcaalign(const rt::Matrix& reference);

// One row turned about the origin by the whole number of quarter turns that
// lays its baseline from b1 to b2 within 45 degrees of +x (of +y with
// vertreq); at exactly 45 degrees the smaller turn is taken. Not centred or
// scaled; cs kept.
rt::Matrix prcbase(const rt::Matrix& x, double b1, double b2, bool vertreq);

// The rows in ascending order of their last value; equal values keep their
// order. A row whose last value is NaN stays where it is and the rows between
// two such rows are sorted among themselves.
rt::Matrix sortsize(const rt::Matrix& x);

}  // namespace quorvid
