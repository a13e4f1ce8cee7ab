#pragma once
// Assignment of specimens to groups in the space of canonical scores: the
// groups numbered by first appearance of their codes; nearest-mean
// assignment, with the confusion table of the known specimens and the text
// of the file of the distances of every specimen to every group mean;
// and the Monte-Carlo ranges of the distance between a specimen and its
// group's centre, with the significance class of an observed distance
// against them.
#include <functional>
#include <string>
#include <vector>

#include "runtime/matrix.hpp"

namespace stats {

// ---- groups numbered by first appearance ---------------------------------------
//
// The code of the first row is group 1, each new code the next number. Codes
// are compared for exact equality, so every NaN opens a group of its own.

struct OrdinalGroups {
    std::vector<rt::Index> of_row;  // 0-based ordinal group of each row of the list
    rt::Matrix codes;               // 1 x G: the codes in ordinal order
    std::vector<rt::Index> counts;  // members of each group
    rt::Index size() const { return static_cast<rt::Index>(counts.size()); }
};

// The list is read in element order, whatever its shape.
OrdinalGroups ordinal_groups(const rt::Matrix& group_list);

// ---- nearest-mean assignment ----------------------------------------------------

struct NearestMeans {
    rt::Matrix y;          // n x 4: ordinal group, group code, assigned ordinal group, distance to its mean
    rt::Matrix zmatrix;    // G x G: (a, b) counts the members of group a assigned to group b
    rt::Matrix zmatrix2;   // zmatrix with every row divided by its sum
    rt::Matrix symgroup;   // 1 x G: the group codes in ordinal order
    rt::Matrix distances;  // n x G: every known specimen's distance to every group mean
    bool has_unknowns = false;
    rt::Matrix yunknown;           // u x 3: code, assigned ordinal group, distance (with unknowns)
    rt::Matrix zmunknown;          // 1 x G: unknowns assigned to each group (with unknowns)
    rt::Matrix unknown_distances;  // u x G (with unknowns)
};

// grpmean1(x, xgroup): groups numbered by first appearance of their codes in
// xgroup; group means the plain means of the members' rows; each specimen
// assigned to the group whose mean is nearest (Euclidean, all columns), the
// lower-numbered group on a tie. xgroup has one code per row of x.
NearestMeans grpmean1(const rt::Matrix& x, const rt::Matrix& xgroup);
// With unknown specimens: xun (columns as x) with their codes xungroup.
NearestMeans grpmean1(const rt::Matrix& x, const rt::Matrix& xgroup, const rt::Matrix& xun, const rt::Matrix& xungroup);
// The assignment of the second grpmean1 without its closing answer, for a
// caller that offers the distance file itself once everything it writes
// after that file is made.
NearestMeans nearest_means_with_unknowns(const rt::Matrix& x, const rt::Matrix& xgroup, const rt::Matrix& xun,
                                         const rt::Matrix& xungroup);

// What a program does with the specimen distance file when grpmean1 is
// asked to offer it: Teskin asks whether to save it and appends
// distance_file_text through its save route. It gets the assignment and the
// two divisor lists, already checked.
using DistanceFileOffer =
    std::function<void(const NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist)>;

// With savereq nonzero, hands the assignment to `offer` (none: the program
// has no distance file to offer, and the answer is "No", as with savereq
// zero). Divisor lists with fewer than G values throw the runtime's index
// error before the offer.
NearestMeans grpmean1(const rt::Matrix& x, const rt::Matrix& xgroup, const rt::Matrix& xun, const rt::Matrix& xungroup,
                      bool savereq, const rt::Matrix& dstdlist, const rt::Matrix& dmlist,
                      const DistanceFileOffer& offer);

// The runtime's index error unless both divisor lists hold a value for each
// of the G groups of `r`.
void check_distance_divisors(const NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

// The text the specimen distance file gets (line ends as "\n"), appended to
// the file in text mode: a header, then one line per known specimen with its
// distances to every group mean, raw and divided by dstdlist and by dmlist
// (one divisor per ordinal group), then the unknowns' header and lines when
// there are unknowns. Checks the divisors as check_distance_divisors.
std::string distance_file_text(const NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

// ---- Monte-Carlo ranges of the distance to a group's centre ----------------------

// Normal points simulated per group.
inline constexpr int cva_distance_draws = 5000;

// rangeCVADist(x, xgroup): one row per ordinal group of xgroup (groups
// numbered by first appearance), five columns: the 4750th, 4950th and 4995th
// of 5000 sorted simulated distances from the group centre, their standard
// deviation (n - 1) and their mean. Each group draws 5000 points of a normal
// distribution with the covariance of its rows of x, each point built from the
// eigen decomposition of that covariance with one normal number per
// eigenvector, from the program's random stream in the order group by group,
// point by point, eigenvector by eigenvector. A single-member group has the
// zero covariance; eigenvalues below zero by rounding count as 0.
// x must have a row for every element of xgroup (the runtime's index error
// otherwise). Echoes `unactive` and each group's `tspec0`.
// Reference: Mardia, Kent & Bibby 1979 (normal points from the spectral decomposition of the covariance).
rt::Matrix rangeCVADist(const rt::Matrix& x, const rt::Matrix& xgroup);

// The significance class of a distance to the mean of ordinal group g
// (1-based) against row g of a distance table: "p<0.001" beyond column 3,
// "0.01>p>0.001" beyond column 2, "0.05>p>0.01" beyond column 1, else
// "p>0.05"; a distance equal to a table value falls in the class below it.
// A group outside the table throws the runtime's index error.
std::string distance_class(double distance, const rt::Matrix& drange, rt::Index g);

}  // namespace stats
