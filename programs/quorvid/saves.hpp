#pragma once
// What the sample saves and the reference saves share.
#include <filesystem>
#include <functional>
#include <optional>

#include "programs/common/result_files.hpp"
#include "programs/quorvid/state.hpp"
#include "runtime/files.hpp"

namespace quorvid {

// Quorvid's saves keep the current folder.
extern const kit::SaveOptions save_options;

// The file chosen in the save dialog ("*.*"); nullopt after Cancel.
std::optional<std::filesystem::path> ask_save_path(const char* title);

// A save in the output format in force, into the file chosen in the save
// dialog with this title: a number text file written by `write_text`
// (outformat nonzero), or a TPS file that `write_tps` writes (throwing
// rt::OpenRefused or rt::WriteError when it cannot). A file that cannot be
// written is named in a message box with the reason; the current folder
// stays. True when the file was written.
bool save_in_format(const State& s, const char* title, const std::function<void(rt::File&)>& write_text,
                    const std::function<void(const std::filesystem::path&)>& write_tps);

}  // namespace quorvid
