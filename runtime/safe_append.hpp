#pragma once
// Appending to a file so that a failure never costs the user the file: the
// text goes to a copy in the file's folder, which replaces the file only
// when the whole text is written.
#include <filesystem>
#include <string_view>

namespace rt {

// Appends text in text mode ("at": every line feed written as CR LF); a file
// that does not exist yet is made. False when the file cannot be written; the
// file is then as it was and no copy is left behind.
bool append_text_safely(const std::filesystem::path& path, std::string_view text);

}  // namespace rt
