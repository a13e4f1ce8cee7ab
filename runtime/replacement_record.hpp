#pragma once
// A save's record of the temporary file it makes: what lets a later save of
// the same user remove what a killed save left, and nothing else.
//
// A lock is shared by every user, so nothing written into it could be
// trusted. Each user's saves keep a record of their own instead, one for
// each lock place (HelperNames::record): a save writes it only while it
// holds that place's lock, so a record is read only by a later holder of the
// same lock, who finds it only if its writer died (a living writer would
// hold the lock, and removes its record before it lets the lock go). A save
// that holds another place's lock never reads it.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "runtime/helper_files.hpp"

namespace rt::records {

// The longest temporary file name a record holds (no file system takes
// longer names).
inline constexpr std::size_t kLongestName = 1024;

// This user's record file at `path`, opened for writing when the name holds
// one: a regular file of this user's with one name, holding nothing or a
// record. -1 otherwise. `st` is what was found. Allocates nothing.
int open_own(const std::filesystem::path& path, struct stat& st) noexcept;

// A new record file at `path` for this user alone, or -1 (the name is taken
// by a file that is not this user's record). Allocates nothing.
int make(const std::filesystem::path& path) noexcept;

// Writes into the record file `fd` that its save makes the temporary file
// `made` (its status) under the bare name `name`. A record that cannot be
// written whole is left empty. Allocates nothing.
void write(int fd, std::string_view name, const struct stat& made) noexcept;

// Removes the temporary file that a killed save of this user recorded in the
// record file `fd` (its status `st`), where every mark says that save made
// it. Allocates nothing.
void remove_leftover(const HelperNames& names, int fd, const struct stat& st) noexcept;

}  // namespace rt::records
