#pragma once
// The texts Dorvane shows in message boxes.
#include <string>

#include "programs/common/load_rules.hpp"
#include "programs/common/sample_checks.hpp"

namespace dorvane::messages {

inline const std::string scores_not_calculated =
    "The PCA scores have not been calculated at this point.  Please load a group list, or hit the no "
    "group list button before proceeding";
inline const std::string pw_not_calculated =
    "The PW scores have not been calculated at this point.  Please load a group list, or hit the no "
    "group list button before proceeding";
inline const std::string reference_not_calculated =
    "The reference has not been calculated at this point.  Please load a group list, or hit the no "
    "group list button before proceeding";
inline const std::string& no_data = kit::no_sample_text;

// With the number of black-and-white symbols.
inline const char* const bw_groups =
    "The group list in force has more groups than the %i black-and-white symbols, "
    "Please keep the default symbols or load a group code table";
// With the number of default symbols.
inline const char* const default_groups =
    "The group list in force has more groups than the %i default symbols, "
    "Please keep the group code table";
inline const char* const group_list = kit::group_list_text;
// With the largest valid component number and what the box holds.
inline const char* const component_range = "Please enter a component number from 1 to %i, not %s";
inline const std::string not_finite =
    "The principal components cannot be calculated: the superimposed specimens hold values that are "
    "not numbers";
// With the two landmarks.
inline const char* const reference_twins =
    "The principal components cannot be calculated: landmarks %i and %i of the reference form lie at one point, "
    "where the thin-plate spline needs distinct landmarks";
inline const std::string no_variation =
    "The sample has no shape variation: its specimens all have the same shape once superimposed, so there are no "
    "principal components to show";
// With the number of specimens and of landmarks (kit::memory_allows).
inline const char* const analysis_size = "The analysis of %i specimens of %i landmarks";

}  // namespace dorvane::messages
