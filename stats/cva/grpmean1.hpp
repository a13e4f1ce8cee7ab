#pragma once
// Nearest-mean assignment of specimens in the space of canonical scores, with
// the confusion table of the known specimens and, on request, the file of the
// distances of every specimen to every group mean.
#include <string>
#include "runtime/matrix.hpp"

namespace stats {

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
// With savereq nonzero, then asks whether to save the specimen distance file
// ("Yes" goes on; "No", "Cancel" and a closed dialog do not), asks for the
// file and appends the distances, raw and divided by dstdlist and by dmlist
// (one divisor per ordinal group). Cancel writes nothing and leaves the
// current folder; a chosen file makes its folder current; a file that cannot
// be written is named in a message box and left as it was. Divisor lists
// with fewer than G values throw the runtime's index error before any dialog.
NearestMeans grpmean1(const rt::Matrix& x, const rt::Matrix& xgroup, const rt::Matrix& xun, const rt::Matrix& xungroup,
                      bool savereq, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

// The text the specimen distance file gets (line ends as "\n").
std::string distance_file_text(const NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

// The specimen distance file's dialogs and write (see the third grpmean1).
void offer_distance_file(const NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

}  // namespace stats
