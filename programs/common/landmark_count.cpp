/*
 * Refuses a sample with too few landmarks per specimen, naming the file and its count in a message
 * box.
 */
#include "programs/common/landmark_count.hpp"

#include "programs/common/load_rules.hpp"
#include "programs/common/window.hpp"

namespace kit {

bool enough_landmarks(const std::string& fname, rt::Index landmarks, bool ruler) {
    // A ruler's 2 landmarks raise the minimum from 3 to 5.
    if (landmarks >= (ruler ? 5 : 3)) return true;
    message("The file " + fname + " has " + counted(static_cast<std::uint64_t>(landmarks), "landmark") +
            " per specimen, fewer than " + (ruler ? "5 (3 besides the 2 of the ruler)" : "3") +
            ", Please try another file");
    return false;
}

}  // namespace kit
