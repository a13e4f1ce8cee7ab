#pragma once
// What Quorvid computes from a loaded sample besides its registrations: the
// rows of a ruler file rescaled to the ruler's real length, raw rows brought
// to unit size, the mean form and the reference form chosen by the mean
// type, and the label text its labelled save writes.
#include <string>

#include "runtime/matrix.hpp"

namespace quorvid {

// The rows of a ruler file without the ruler landmarks r1 and r2: every other
// landmark kept, as a pair, in its order. r1 and r2 are checked landmark
// numbers of x and must differ (rt::Error otherwise).
rt::Matrix without_ruler(const rt::Matrix& x, double r1, double r2);

// The rows without their ruler landmarks, each multiplied by length and
// divided by the distance between its ruler landmarks.
rt::Matrix rescale_by_ruler(const rt::Matrix& x, double r1, double r2, double length);

// Raw rows (2k columns) each divided by its centroid size, the size appended.
rt::Matrix unit_size_rows(const rt::Matrix& x);

// Which form the views and saves take: 0 the mean of all specimens, 1 of the
// nmean smallest, 2 of the nmean largest, 3 the user form.
inline constexpr int mean_all = 0;
inline constexpr int mean_smallest = 1;
inline constexpr int mean_largest = 2;
inline constexpr int mean_user = 3;

// The consensus routine behind a reference form.
enum class ConsensusKind {
    principal_axes,  // getconsensuspca
    coordinates      // getconsensus with Quorvid's convergence test
};

struct FormChoice {
    int meantype = mean_all;
    double nmean = 0;  // for the smallest and largest specimens
    const rt::Matrix* userform = nullptr;
};

// The user form is the one in force (any mean type but 0, 1 and 2).
bool user_chosen(const FormChoice& choice);

// The rows a mean or consensus is taken over: all of data, the first nmean
// rows of sdata (data sorted by size) or its last nmean rows. For 1 and 2
// nmean must be a whole number from 1 to the number of rows (rt::Error
// otherwise).
rt::Matrix selected_rows(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice);

// The column mean of the selected rows (cs column included), or the user form.
rt::Matrix mean_form(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice);

// The consensus of the selected rows turned by prcbase on b1, b2, or the user
// form as stored (not turned).
rt::Matrix reference_form(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice, ConsensusKind kind,
                          double b1, double b2, bool vertreq);

// The consensus form of a sample by either routine (its first output).
rt::Matrix consensus_form(const rt::Matrix& x, ConsensusKind kind);

// A label as the labelled save writes it: without its own line end (CR LF,
// LF or CR); a label without one is kept whole.
std::string label_without_line_end(const std::string& label);

}  // namespace quorvid
