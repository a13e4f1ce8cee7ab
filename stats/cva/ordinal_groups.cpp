/*
 * Numbers a list's group codes by first appearance in one pass, searching the codes found so far
 * for each element.
 */
#include "stats/cva/ordinal_groups.hpp"

namespace stats {

OrdinalGroups ordinal_groups(const rt::Matrix& group_list) {
    OrdinalGroups g;
    std::vector<double> codes;
    g.of_row.reserve(static_cast<std::size_t>(group_list.size()));
    for (rt::Index i = 0; i < group_list.size(); ++i) {
        const double code = group_list(i);
        std::size_t k = 0;
        while (k < codes.size() && !(codes[k] == code)) ++k;
        if (k == codes.size()) {
            codes.push_back(code);
            g.counts.push_back(0);
        }
        ++g.counts[k];
        // For [7 3 7 9], of_row is [0 1 0 2], codes is [7 3 9] and counts is [2 1 1].
        g.of_row.push_back(static_cast<rt::Index>(k));
    }
    g.codes = rt::Matrix(1, static_cast<rt::Index>(codes.size()));
    for (std::size_t k = 0; k < codes.size(); ++k) g.codes(0, static_cast<rt::Index>(k)) = codes[k];
    return g;
}

}  // namespace stats
