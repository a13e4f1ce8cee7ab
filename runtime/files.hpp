#pragma once
// Text and binary files with the runtime's modes, and the current folder.
//  "r"  read, binary; "w" write, binary;
//  "wt" write, text mode: every line feed is written as CR LF;
//  "at" append, text mode.
// Readers accept LF, CR LF and CR line ends.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include "runtime/value.hpp"

namespace rt {

class File {
public:
    // nullopt when the file cannot be opened (the runtime's fid -1).
    static std::optional<File> open(const std::filesystem::path& path, const std::string& mode);

    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // closes

    // The next line with its line end kept (as read: "\n", "\r\n" or "\r"),
    // or the rest of the file when no line end follows; nullopt at the end.
    std::optional<std::string> gets();
    // fscanf-style reads: skip white space, read one number ("%f"); nullopt
    // when no number follows (nothing is consumed but white space).
    std::optional<double> read_number();
    // The rest of the current line without its line end, consuming the end.
    std::optional<std::string> read_rest_of_line();
    // One character ("%c"), white space included.
    std::optional<char> read_char();
    bool at_end();

    // fprintf with the runtime's sprintf rules, written through the file's mode.
    void printf(std::string_view format, const std::vector<Value>& args);
    // Both throw rt::Error when the bytes cannot be written (a full disk, a
    // failing device); close() reports what only shows when the buffer goes out.
    void write(std::string_view text);
    void close();

    bool is_open() const { return open_; }

private:
    File(std::FILE* f, bool text_mode);
    void check_open() const;
    void check_reading() const;
    // Closes without throwing (destructor, move); false when bytes were lost.
    bool release() noexcept;
    // Files opened for reading are read whole at open and closed at once;
    // reads then work on the buffer, so a failed number read can leave the
    // position where it was.
    std::FILE* f_ = nullptr;
    bool text_mode_ = false;
    bool open_ = false;
    bool reading_ = false;
    std::string buf_;
    std::size_t pos_ = 0;
};

// The current folder: relative paths resolve against it.
std::filesystem::path pwd();
void cd(const std::filesystem::path& folder);  // throws rt::Error if it fails

// Folder and name joined exactly (never with strcat).
std::filesystem::path join_path(const std::string& folder, const std::string& name);

}  // namespace rt
