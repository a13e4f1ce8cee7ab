// SaveDummyCode: groups 1 and 2 in one file, the group code 0 or 1 in the
// place of each specimen's centroid size.
#include "programs/common/result_files.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/guards.hpp"

namespace pallumet::actions {

namespace {

// The coordinates of every row, the code and the row end: "%g " per
// coordinate, then " 0 " (or " 1 ") and " \n ".
void write_group(rt::FileWriter& f, const rt::Matrix& x, const char* code_and_row_end) {
    const rt::Matrix coordinates = x.leftCols(x.cols() - 1);
    kit::write_rows(f, coordinates, code_and_row_end);
}

}  // namespace

void SaveDummyCode(State& s, const rt::Value&) {
    if (!pair_comparable(s)) return;
    kit::save_file("File Name for Dummy Coded File", [&](rt::FileWriter& out) {
        write_group(out, s.DATA1, " 0  \n ");
        write_group(out, s.DATA2, " 1  \n ");
    });
}

}  // namespace pallumet::actions
