#pragma once
// The texts Teskin builds from its results: the tests of the canonical axes
// and their summary, the grouping table, the assignment test and the
// membership lists. Each is returned whole; files take it in text mode.
#include <string>

#include "programs/teskin/state.hpp"

namespace teskin {

// p-values below this are reported as "p<" it.
inline constexpr double machine_eps = 2.220446049250313e-16;

// "Results from CVA/Manova" and one line per significant axis (d of them).
std::string cva_results_text(const rt::Matrix& d, const rt::Matrix& p, const stats::ManovaStats& stats);
// The message that closes an analysis: the number of significant axes and
// their p-values, or that there is none.
std::string cva_summary(const rt::Matrix& d, const rt::Matrix& p);

// How the known specimens of each group (rows, by ordinal group) are assigned
// (columns); with the unknowns' counts per assigned group when given.
std::string grouping_table(const rt::Matrix& symgroup, const rt::Matrix& zmatrix,
                           const rt::Matrix* zmunknown = nullptr);

// The assignment test: y holds [ordinal group, code, assigned group, distance]
// per known specimen; yunknown [code, assigned group, distance] per unknown
// specimen, or null when no unknowns are scored. No final line end.
std::string assignment_test_text(const rt::Matrix& y, const rt::Matrix* yunknown, const rt::Matrix& drange);

// The group membership list of the known specimens.
std::string membership_list(const rt::Matrix& y);
// The membership list of the unknown specimens.
std::string unknowns_membership_list(const rt::Matrix& yunknown);

}  // namespace teskin
