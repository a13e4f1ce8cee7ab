#pragma once
// Groups numbered by first appearance of their codes in a group list: the
// code of the first row is group 1, each new code the next number. Codes are
// compared for exact equality, so every NaN opens a group of its own.
#include <vector>
#include "runtime/matrix.hpp"

namespace stats {

struct OrdinalGroups {
    std::vector<rt::Index> of_row;  // 0-based ordinal group of each row of the list
    rt::Matrix codes;               // 1 x G: the codes in ordinal order
    std::vector<rt::Index> counts;  // members of each group
    rt::Index size() const { return static_cast<rt::Index>(counts.size()); }
};

// The list is read in element order, whatever its shape.
OrdinalGroups ordinal_groups(const rt::Matrix& group_list);

}  // namespace stats
