#include "programs/common/result_files.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace kit {

void write_row(rt::File& f, const rt::Matrix& row, const char* row_end) {
    f.printf("%g ", {rt::Value(row)});
    f.printf(row_end, {});
}

void write_rows(rt::File& f, const rt::Matrix& x, const char* row_end) {
    for (rt::Index i = 0; i < x.rows(); ++i) write_row(f, x.row(i), row_end);
}

void tell_save_failed(const std::filesystem::path& path, const rt::WriteError& failed, const SaveOptions& options) {
    const bool not_opened = dynamic_cast<const rt::OpenRefused*>(&failed) != nullptr;
    message(rt::format(not_opened ? options.cannot_write : options.cannot_finish, path.string(), failed.reason()));
}

std::optional<rt::File> open_or_say_why(const std::filesystem::path& path, const char* mode,
                                        const SaveOptions& options) {
    try {
        return rt::File::open_to_write(path, mode);
    } catch (const rt::OpenRefused& refused) {
        tell_save_failed(path, refused, options);
        return std::nullopt;
    }
}

std::optional<rt::File> ask_and_open(const std::string& title, const SaveOptions& options) {
    const auto choice = rt::frontend().uiputfile("*.*", title, rt::PutFileKind::replace);
    if (!choice) return std::nullopt;
    auto f = open_or_say_why(rt::join_path(choice->folder, choice->name), "wt", options);
    // Before anything is written: a folder that cannot be entered (or
    // memory running out) drops the file, and the old one stays.
    if (f && options.change_folder) rt::cd(choice->folder);
    return f;
}

bool write_and_close(rt::File& f, const std::function<void(rt::File&)>& write, const SaveOptions& options) {
    const std::filesystem::path path = f.path();
    try {
        write(f);
        f.close();
        return true;
    } catch (const rt::WriteError& e) {
        // The file is already closed and its bytes dropped.
        tell_save_failed(path, e, options);
        return false;
    }
}

bool save(const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const std::function<void(rt::File&)>& write, const SaveOptions& options) {
    if (!calculated(result, not_calculated)) return false;
    auto f = ask_and_open(title, options);
    return f && write_and_close(*f, write, options);
}

}  // namespace kit
