#pragma once
// The TPS loads as a user meets them: an open dialog for "*.tps" files, the
// file read, its folder made the current folder.
#include <filesystem>
#include <optional>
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

// Asks for a plain TPS file ("Specify TPS file to load") and reads it; with
// append_cs every row gets its centroid size as a last column. nullopt after
// Cancel: nothing read, the current folder unchanged. A file that cannot be
// opened prints "Error on file open" on the console and still makes its
// folder current; a file the reader refuses throws tps::Refusal before the
// folder changes. Memory running out once the file is chosen throws
// rt::OutOfMemory in the words "load <the file's name>".
std::optional<TpsLoad> gettpsfile2(bool append_cs);

// The same for a TPS file with a SCALE= line in every record ("Specify TPS
// (with scale factor) file to load"): each row is multiplied by its own
// record's factor before any centroid size is taken.
std::optional<TpsLoad> gettpsfilescale(bool append_cs);

}  // namespace tps
