#pragma once
// The texts Selvast shows in message boxes.
#include <string>
#include "programs/common/load_file.hpp"

namespace selvast::messages {

inline constexpr const char* tps_data = "The TPS file loaded cannot be measured: %s, Please try another file";
inline const kit::LoadTexts file_texts{};

inline const std::string protocol_columns =
    "The file loaded does not have the correct dimensions to be a Length Protocol (a number, then the two "
    "landmarks of each length, at least 3 columns), Please try another file";
// With the row and the number of landmarks.
inline constexpr const char* protocol_row =
    "Row %i of the length protocol does not name two landmarks from 1 to %i in its columns 2 and 3, Please load "
    "another length protocol";

inline const std::string no_protocol =
    "No length protocol has been loaded at this point.  Please load a length protocol before proceeding";
inline const std::string not_calculated =
    "The lengths have not been calculated at this point.  Please calculate them before saving";

}  // namespace selvast::messages
