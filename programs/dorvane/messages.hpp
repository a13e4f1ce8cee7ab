#pragma once
// The texts Dorvane shows in message boxes.
#include <string>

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
inline const std::string no_data =
    "No landmark data have been loaded at this point.  Please load a data file before proceeding";

// With the number of black-and-white symbols.
inline const char* const bw_groups = "The group list in force has more groups than the %i black-and-white symbols, "
                                     "Please keep the default symbols or load a group code table";
// With the number of default symbols.
inline const char* const default_groups = "The group list in force has more groups than the %i default symbols, "
                                          "Please keep the group code table";
// With the rule the file breaks (kit::group_list_fault).
inline const char* const group_list = "The file loaded is not a Group List for this sample: %s, Please try another file";
// With the largest valid component number.
inline const char* const component_range = "Please enter a component number from 1 to %i";
inline const std::string not_finite =
    "The principal components cannot be calculated: the superimposed specimens hold values that are "
    "not numbers";

inline const std::string reference_width =
    "The number of landmarks in the reference does not match the number of landmarks in the data, "
    "Reverting to consensus reference";
inline const std::string reference_values =
    "The reference file holds values that are not numbers or landmarks that all coincide, Reverting to consensus "
    "reference";
inline const std::string reference_rows =
    "The reference file had more than 1 specimen,  Reverting to consensus specimen";

}  // namespace dorvane::messages
