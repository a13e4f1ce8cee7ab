#include "runtime/files.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace rt {

File::File(std::FILE* f, bool text_mode) : f_(f), text_mode_(text_mode), open_(true) {}

std::optional<File> File::open(const std::filesystem::path& path, const std::string& mode) {
    const char* c_mode = nullptr;
    bool text = false;
    bool reading = false;
    if (mode == "r" || mode == "rt" || mode == "rb") {
        c_mode = "rb";
        reading = true;
    } else if (mode == "w" || mode == "wb") {
        c_mode = "wb";
    } else if (mode == "wt") {
        c_mode = "wb";
        text = true;
    } else if (mode == "a" || mode == "ab") {
        c_mode = "ab";
    } else if (mode == "at") {
        c_mode = "ab";
        text = true;
    } else {
        return std::nullopt;
    }
    std::error_code ec;
    if (reading && std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::FILE* f = std::fopen(path.string().c_str(), c_mode);
    if (f == nullptr) return std::nullopt;
    File file(f, text);
    if (reading) {
        file.reading_ = true;
        // One read into a buffer of the file's size; chunks after it only
        // when the file has grown meanwhile (or its size is not known).
        std::error_code size_ec;
        const std::uintmax_t size = std::filesystem::file_size(path, size_ec);
        if (!size_ec && size <= file.buf_.max_size()) {
            file.buf_.resize(static_cast<std::size_t>(size));
            file.buf_.resize(std::fread(file.buf_.data(), 1, file.buf_.size(), f));
        }
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.buf_.append(chunk, n);
        const bool failed = std::ferror(f) != 0;  // a partial read is no read
        std::fclose(f);
        file.f_ = nullptr;
        if (failed) return std::nullopt;
    }
    return file;
}

File::File(File&& o) noexcept
    : f_(o.f_), text_mode_(o.text_mode_), open_(o.open_), reading_(o.reading_), buf_(std::move(o.buf_)), pos_(o.pos_) {
    o.f_ = nullptr;
    o.open_ = false;
}

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        release();
        f_ = o.f_;
        text_mode_ = o.text_mode_;
        open_ = o.open_;
        reading_ = o.reading_;
        buf_ = std::move(o.buf_);
        pos_ = o.pos_;
        o.f_ = nullptr;
        o.open_ = false;
    }
    return *this;
}

File::~File() { release(); }

void File::check_open() const {
    if (!open_) throw Error("Invalid file identifier.");
}

void File::check_reading() const {
    check_open();
    if (!reading_) throw Error("The file was not opened for reading.");
}

std::optional<std::string> File::gets() {
    check_reading();
    if (pos_ >= buf_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < buf_.size()) {
        const char ch = buf_[pos_++];
        if (ch == '\n') break;
        if (ch == '\r') {
            if (pos_ < buf_.size() && buf_[pos_] == '\n') ++pos_;
            break;
        }
    }
    return buf_.substr(start, pos_ - start);
}

std::optional<double> File::read_number() {
    check_reading();
    while (pos_ < buf_.size() && std::isspace(static_cast<unsigned char>(buf_[pos_]))) ++pos_;
    // The longest prefix that is a number: sign, digits, point, exponent;
    // or Inf / NaN in any case.
    std::size_t j = pos_;
    if (j < buf_.size() && (buf_[j] == '+' || buf_[j] == '-')) ++j;
    auto word_at = [&](std::size_t k, const char* w) {
        for (std::size_t i = 0; w[i] != 0; ++i)
            if (k + i >= buf_.size() || std::tolower(static_cast<unsigned char>(buf_[k + i])) != w[i]) return false;
        return true;
    };
    if (word_at(j, "nan")) {
        pos_ = j + 3;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (word_at(j, "inf")) {
        const bool negative = buf_[pos_] == '-';
        pos_ = j + (word_at(j, "infinity") ? 8 : 3);
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    const std::size_t n = decimal_length(std::string_view(buf_).substr(j));
    if (n == 0) return std::nullopt;
    j += n;
    const std::string tok = buf_.substr(pos_, j - pos_);
    pos_ = j;
    return decimal_to_double(tok);
}

std::optional<std::string> File::read_rest_of_line() {
    check_reading();
    if (pos_ >= buf_.size()) return std::nullopt;
    std::string line = *gets();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::optional<char> File::read_char() {
    check_reading();
    if (pos_ >= buf_.size()) return std::nullopt;
    return buf_[pos_++];
}

bool File::at_end() {
    check_open();
    return !reading_ || pos_ >= buf_.size();
}

void File::printf(std::string_view format, const std::vector<Value>& args) { write(rt::sprintf(format, args)); }

void File::write(std::string_view text) {
    check_open();
    if (reading_) throw Error("The file was not opened for writing.");
    std::string out;
    if (text_mode_) {
        out.reserve(text.size() + text.size() / 16);
        for (char ch : text) {
            if (ch == '\n') out += '\r';
            out += ch;
        }
        text = out;
    }
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) throw Error("Cannot write to the file.");
}

bool File::release() noexcept {
    bool written = true;
    if (f_ != nullptr) {
        const bool flushed = std::fflush(f_) == 0 && std::ferror(f_) == 0;
        const bool closed = std::fclose(f_) == 0;
        written = flushed && closed;
    }
    f_ = nullptr;
    open_ = false;
    return written;
}

void File::close() {
    // A full disk shows only when the buffered bytes go out: a save must not
    // look done when its file is incomplete.
    if (!release()) throw Error("Cannot write to the file.");
}

std::filesystem::path pwd() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) throw Error("Cannot read the current folder.");  // e.g. removed while current
    return here;
}

void cd(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) throw Error("Cannot change the current folder to " + folder.string() + ".");
}

std::filesystem::path join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return std::filesystem::path(name);
    const char last = folder.back();
    if (last == '/' || last == '\\') return std::filesystem::path(folder + name);
    return std::filesystem::path(folder + "/" + name);
}

}  // namespace rt
