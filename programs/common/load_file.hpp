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
    // A landmark data file that the analyses cannot take.
    const char* sample_dimensions =
        "The file loaded does not have the correct dimensions to be a Landmark Data File (an odd number of columns, "
        "at least 3 landmarks and 2 specimens), Please try another file";
    const char* sample_values = "The file loaded holds values that are not numbers, Please try another file";
};

// The file the user chooses, read as a number text file. nullopt after Cancel
// (nothing said) or when the file cannot be opened or read (a message box
// says so); the caller then changes nothing.
std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts = {});

// A sample the analyses can take: configuration rows of 2k+1 columns with at
// least 3 landmarks and min_specimens specimens, every value a number;
// otherwise a message box says which and the answer is false.
bool acceptable_sample(const rt::Matrix& y, const LoadTexts& texts = {}, rt::Index min_specimens = 2);

// As choose_and_read, for a landmark data file that must be an acceptable
// sample; nullopt after a refusal.
std::optional<core::LoadedFile> choose_and_read_sample(const LoadTexts& texts = {}, rt::Index min_specimens = 2);

}  // namespace kit
