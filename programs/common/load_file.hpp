#pragma once
// Every load of a number text file asks for its file the same way: the file
// dialog of mfload, the number text read, and a refusal in a message box when
// the file cannot be opened or read, before the action changes anything.
#include <optional>
#include <string>
#include "core/landmark_files.hpp"
#include "runtime/error.hpp"

namespace kit {

// The texts of the refusals, each a format with one %s.
struct LoadTexts {
    // With the file name.
    const char* cannot_open = "The file %s could not be opened, Please try another file";
    // With the reader's complaint, which names the file and the line.
    const char* cannot_read = "The file could not be read (%s), Please try another file";
};

// The message box of a refused load: `format` given `what`.
void refuse_load(const char* format, const std::string& what);

// A reader's outcome as every load takes it: `read` asks for the file and
// reads it, giving nullopt after Cancel (nothing said), or the load, whose
// `opened` is false when the file could not be opened (texts.cannot_open with
// the file name `name`); an rt::Error from `read` is the reader's complaint
// (texts.cannot_read). nullopt after a refusal too, shown in a message box.
template <class Load, class Read>
std::optional<Load> read_or_refuse(const Read& read, std::string Load::*name, const LoadTexts& texts) {
    std::optional<Load> load;
    try {
        load = read();
    } catch (const rt::Error& e) {
        refuse_load(texts.cannot_read, e.text());
        return std::nullopt;
    }
    if (!load) return std::nullopt;
    if (!load->opened) {
        refuse_load(texts.cannot_open, (*load).*name);
        return std::nullopt;
    }
    return load;
}

// The file the user chooses, read as a number text file. nullopt after Cancel
// (nothing said) or when the file cannot be opened or read (a message box
// says so); the caller then changes nothing.
std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts = {});

}  // namespace kit
