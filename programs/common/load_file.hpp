#pragma once
// Every load of a number text file asks for its file the same way: the file
// dialog of mfload, the number text read, and a refusal in a message box when
// the file cannot be opened or read, before the action changes anything.
#include <optional>
#include "core/landmark_files.hpp"

namespace kit {

// The texts of the refusals, each a format with one %s.
struct LoadTexts {
    // With the file name.
    const char* cannot_open = "The file %s could not be opened, Please try another file";
    // With the reader's complaint, which names the file and the line.
    const char* cannot_read = "The file could not be read (%s), Please try another file";
};

// The file the user chooses, read as a number text file. nullopt after Cancel
// (nothing said) or when the file cannot be opened or read (a message box
// says so); the caller then changes nothing.
std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts = {});

}  // namespace kit
