#pragma once
// Every load of Dorvane asks for its file the same way.
#include <optional>
#include "core/landmark_files.hpp"

namespace dorvane {

// The file the user chooses, read as a number text file. nullopt after Cancel
// (nothing said) or when the file cannot be opened or read (a message box
// names it); the caller then changes nothing.
std::optional<core::LoadedFile> choose_and_read();

// True when every value is a finite number.
bool all_finite(const rt::Matrix& x);

}  // namespace dorvane
