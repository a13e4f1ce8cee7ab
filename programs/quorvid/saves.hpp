#pragma once
// What the sample saves and the reference saves share.
#include <filesystem>
#include <optional>
#include "programs/common/result_files.hpp"

namespace quorvid {

// Quorvid's saves keep the current folder.
extern const kit::SaveOptions save_options;

// The file chosen in the save dialog ("*.*"); nullopt after Cancel.
std::optional<std::filesystem::path> ask_save_path(const char* title);

// The message box naming a file that cannot be opened for writing.
void say_cannot_write(const std::filesystem::path& path);

}  // namespace quorvid
