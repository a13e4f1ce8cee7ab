#pragma once
// What a file that could not be read or written reports, and the words a
// user reads of a save that failed.
#include <filesystem>
#include <string>
#include <utility>

#include "runtime/error.hpp"

namespace rt {

// A write that could not be completed. what() names the file and the reason;
// reason() is the reason alone, in words ("the disk is full"), from the error
// the system gave for the write, the close or the rename that failed.
class WriteError : public Error {
public:
    WriteError(const std::filesystem::path& path, int error_number);
    WriteError(const std::filesystem::path& path, const std::string& reason);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A file that cannot be opened for writing: nothing was written and the
// target is as it was. reason() fits "could not be opened for writing (...)":
// "it is read-only", "it is another user's file in a shared folder", "its
// folder does not exist", "another program is writing it", ...
class OpenRefused : public WriteError {
public:
    using WriteError::WriteError;
};

// Why a write failed, in words that fit "could not be written (...)".
std::string reason_in_words(int error_number);

// What a user reads of a save that failed, with the file's path for the
// first %s and the reason for the second: a file that could not be opened
// for writing (OpenRefused), or one whose bytes could not all be written
// (WriteError).
inline constexpr const char* cannot_open_for_writing_text = "The file %s could not be opened for writing (%s)";
inline constexpr const char* cannot_finish_writing_text =
    "The file %s could not be written (%s), so nothing was saved and any earlier file of that name is unchanged";

// A read refused because its path names no regular file. what() is the
// runtime's text with the path; kind() says what the path names: "a folder",
// "a named pipe", "a device", "a socket" or "a special file".
class NotRegularFile : public Error {
public:
    NotRegularFile(const std::filesystem::path& path, std::string kind, const std::string& text)
        : Error(text), path_(path), kind_(std::move(kind)) {}
    const std::filesystem::path& path() const { return path_; }
    const std::string& kind() const { return kind_; }

private:
    std::filesystem::path path_;
    std::string kind_;
};

}  // namespace rt
