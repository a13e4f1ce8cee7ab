#pragma once
// A TPS file read as the programs' loads take it: the landmarks (with their
// centroid sizes when asked for), the labels, what was left out, and whether
// the file could be opened at all. The file is named by its path; the file
// dialog and the change of folder belong to the program kit's loads
// (gettpsfile2, gettpsfilescale in programs/common/load_file.hpp).
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/matrix.hpp"
#include "tps/tps_reader.hpp"

namespace tps {

struct TpsLoad {
    rt::Matrix y;                       // one row per specimen; cs last when asked for
    std::string fname;                  // the bare file name
    std::vector<std::string> namelist;  // the specimen labels, exactly as read
    NumbersLeftOut left_out;            // numbers outside the landmarks, not read (TpsSample)
    bool opened = true;                 // false: the file could not be opened (y and namelist empty)
    std::filesystem::path path;         // folder and name joined exactly
};

// The TPS file at `path`, whose bare name is `fname`, read with `scaling`;
// with append_cs every row gets its centroid size as a last column. A file
// that cannot be opened prints "Error on file open" on the console and gives
// a load with `opened` false; a file the reader refuses throws tps::Refusal.
TpsLoad load_tps(const std::filesystem::path& path, const std::string& fname, Scaling scaling, bool append_cs);

}  // namespace tps
