/*
 * Finds the largest group number over several group lists.
 */
#include "programs/common/symbol_actions.hpp"

#include <algorithm>

#include "programs/common/guards.hpp"

namespace kit {

double largest_group(std::initializer_list<std::reference_wrapper<const rt::Matrix>> group_lists) {
    double g = 0;
    // A list without a value is skipped, so none leaves 0.
    for (const rt::Matrix& list : group_lists)
        if (has_value(list)) g = std::max(g, list.maxCoeff());
    return g;
}

}  // namespace kit
