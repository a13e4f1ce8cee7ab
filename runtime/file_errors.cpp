/*
 * Turns system error numbers into lowercase reasons for failed writes, and builds WriteError texts
 * from them.
 */
#include "runtime/file_errors.hpp"

#include <cctype>
#include <cerrno>
#include <system_error>

namespace rt {

std::string reason_in_words(int error_number) {
    // The commonest failures of a save get their own words; any other number uses the standard
    // library's message.
    switch (error_number) {
        case ENOSPC:
            return "the disk is full";
        case EDQUOT:
            return "the disk quota is used up";
        case EFBIG:
            return "the file is larger than this system allows";
        case EPIPE:
            return "the program reading it has stopped";
        case EISDIR:
            return "a folder now has its name";
        case EROFS:
            return "the disk is read-only";
        case ENAMETOOLONG:
            return "its name is longer than the file system allows";
        default:
            break;
    }
    std::string text = std::generic_category().message(error_number);
    // Lowered so the reason reads mid-sentence.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

WriteError::WriteError(const std::filesystem::path& path, int error_number)
    : WriteError(path, reason_in_words(error_number)) {}

// For example, path a.txt and reason "the disk is full" give: Cannot write to the file "a.txt":
// the disk is full.
WriteError::WriteError(const std::filesystem::path& path, const std::string& reason)
    : Error("Cannot write to the file \"" + path.string() + "\": " + reason + "."), reason_(reason) {}

}  // namespace rt
