/*
 * Writes matrices as number text, one line per row: "%g " for each value, then " \n ".
 */
#include "programs/dorvane/result_files.hpp"

namespace dorvane {

void write_row(rt::File& f, const rt::Matrix& row) {
    f.printf("%g ", {rt::Value(row)});
    f.printf(" \n ", {});
}

void write_rows(rt::File& f, const rt::Matrix& x) {
    for (rt::Index i = 0; i < x.rows(); ++i) write_row(f, x.row(i));
}

}  // namespace dorvane
