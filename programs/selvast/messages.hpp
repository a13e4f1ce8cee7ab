#pragma once
// The texts Selvast shows in message boxes.
#include <string>

#include "programs/common/load_file.hpp"

namespace selvast::messages {

// With what keeps the file's specimens from being measured, naming the
// record or specimen and the file.
inline constexpr const char* tps_data = "The TPS file loaded cannot be measured: %s, Please try another file";
inline constexpr const char* data_unmeasurable = "The file loaded cannot be measured: %s, Please try another file";
// With the two landmarks and the specimen.
inline constexpr const char* length_overflows =
    "The length between landmarks %i and %i of specimen %i exceeds the largest number, so the lengths were not "
    "calculated";
inline const kit::LoadTexts file_texts{};
// A TPS file is refused in Quorvid's words: the reader's own sentence, which
// names the file and the record or line.
inline const kit::LoadTexts tps_file_texts{.cannot_read = "%s, Please try another file"};

inline const std::string protocol_columns =
    "The file loaded does not have the correct dimensions to be a Length Protocol (a number, then the two "
    "landmarks of each length, at least 3 columns), Please try another file";
// With the row, the number of landmarks and the two numbers the row holds.
inline constexpr const char* protocol_row =
    "Row %i of the length protocol does not name two landmarks from 1 to %i in its columns 2 and 3 (it holds %s and "
    "%s), Please load another length protocol";

// With the row and its landmark: a length from a landmark to itself is 0 in
// every specimen, and its log is not a number.
inline constexpr const char* protocol_self =
    "Row %i of the length protocol measures from landmark %i to itself, Please load another length protocol";
// With the two landmarks and the specimen; before the dialog of the save.
inline constexpr const char* log_of_zero =
    "The length between landmarks %i and %i of specimen %i is 0, which has no logarithm, so the log lengths were "
    "not saved";
// With the specimen.
inline constexpr const char* all_lengths_zero =
    "The lengths of specimen %i are all 0, so they cannot be constrained to a unit sum of squares and were not "
    "saved";
// The status line after the lengths are calculated, with "5 lengths" and
// "30 specimens".
inline constexpr const char* lengths_calculated = "Lengths calculated: %s of %s";

inline const std::string no_protocol =
    "No length protocol has been loaded at this point.  Please load a length protocol before proceeding";
inline const std::string not_calculated =
    "The lengths have not been calculated at this point.  Please calculate them before saving";

}  // namespace selvast::messages
