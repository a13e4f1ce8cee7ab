#pragma once
// What the sample saves and the reference saves share.
#include "programs/common/result_files.hpp"
#include "programs/quorvid/state.hpp"

namespace quorvid {

// Quorvid's saves keep the current folder.
extern const kit::SaveOptions save_options;

// A save in the output format in force, into the file chosen in the save
// dialog with this title: a number text file written by `write_text`
// (outformat nonzero, "wt"), or a TPS file that `write_tps` writes, opened
// with `tps_mode` (tps::reference_mode, tps::sample_mode). The save route
// says what failed; the current folder stays. True when the file was
// written.
bool save_in_format(const State& s, const char* title, const kit::FileWriter& write_text, const char* tps_mode,
                    const kit::FileWriter& write_tps);

}  // namespace quorvid
