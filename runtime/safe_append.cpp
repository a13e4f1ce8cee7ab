/*
 * Appends by copying the file to a dot-prefixed sibling, appending the text to that copy and
 * renaming the copy over the file; each failing step removes the copy and returns false.
 */
#include "runtime/safe_append.hpp"

#include <atomic>
#include <string>
#include <unistd.h>

#include "runtime/error.hpp"
#include "runtime/files.hpp"

namespace rt {

namespace {

std::filesystem::path copy_name(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    // The process id and the atomic counter keep names apart across processes and calls: for
    // log.txt, .log.txt.part4211-0 and then .log.txt.part4211-1.
    const std::string name = "." + path.filename().string() + ".part" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    return path.parent_path() / name;
}

}  // namespace

bool append_text_safely(const std::filesystem::path& path, std::string_view text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (ec || (exists && !fs::is_regular_file(path, ec))) return false;
    const fs::path copy = copy_name(path);
    auto give_up = [&] {
        std::error_code ignored;
        fs::remove(copy, ignored);
        return false;
    };
    // A file not there yet skips the copy, and opening with "at" then makes the copy empty.
    if (exists && !fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) return give_up();
    std::optional<File> f = File::open(copy, "at");
    if (!f) return give_up();
    try {
        f->write(text);
        f->close();
    } catch (const Error&) {
        return give_up();
    }
    fs::rename(copy, path, ec);
    if (ec) return give_up();
    return true;
}

}  // namespace rt
