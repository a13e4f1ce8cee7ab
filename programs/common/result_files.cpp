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

std::optional<rt::File> ask_and_open(const std::string& title, const SaveOptions& options) {
    const auto choice = rt::frontend().uiputfile("*.*", title);
    if (!choice) return std::nullopt;
    const auto path = rt::join_path(choice->folder, choice->name);
    auto f = rt::File::open(path, "wt");
    if (!f) {
        message(rt::format(options.cannot_write, path.string()));
        return std::nullopt;
    }
    if (options.change_folder) rt::cd(choice->folder);
    return f;
}

bool write_and_close(rt::File& f, const std::function<void(rt::File&)>& write, const SaveOptions& options) {
    const std::string path = f.path().string();
    try {
        write(f);
        f.close();
        return true;
    } catch (const rt::WriteError& e) {
        // The file is already closed and its bytes dropped.
        message(rt::format(options.cannot_finish, path, e.reason()));
        return false;
    }
}

void save(const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const std::function<void(rt::File&)>& write, const SaveOptions& options) {
    if (!calculated(result, not_calculated)) return;
    if (auto f = ask_and_open(title, options)) write_and_close(*f, write, options);
}

}  // namespace kit
