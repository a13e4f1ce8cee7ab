/*
 * Writes matrices as number text rows, and lets a result's save proceed only once the result is
 * found calculated.
 */
#include "programs/common/result_files.hpp"

#include "programs/common/guards.hpp"

namespace kit {

void write_row(rt::FileWriter& f, const rt::Matrix& row, const char* row_end) {
    f.printf("%g ", {rt::Value(row)});
    f.printf(row_end, {});
}

void write_rows(rt::FileWriter& f, const rt::Matrix& x, const char* row_end) {
    for (rt::Index i = 0; i < x.rows(); ++i) write_row(f, x.row(i), row_end);
}

bool save(const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const FileWriter& write, const SaveOptions& options) {
    if (!calculated(result, not_calculated)) return false;
    // The empty braces take SaveFormat's defaults: mode "wt" and no extension.
    return save_file(title, write, {}, options);
}

}  // namespace kit
