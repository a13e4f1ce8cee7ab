#pragma once
// A TPS file asked for and read as the other loads are: a refusal in a
// message box when the file cannot be opened or the reader refuses it, before
// the action changes anything.
#include <optional>
#include <string>
#include "programs/common/load_file.hpp"
#include "tps/tps_dialogs.hpp"

namespace kit {

// The TPS file the user chooses, read plain or (scaled) with the SCALE= factor
// of every record; with append_cs every row gets its centroid size last.
// nullopt after Cancel (nothing said) or a refusal: texts.cannot_open with
// the file name, texts.cannot_read with the reader's complaint, which names
// the file and the record.
std::optional<tps::TpsLoad> choose_and_read_tps(bool scaled, bool append_cs, const LoadTexts& texts = {});

// Once a program has taken the landmarks of a TPS file that also holds
// numbers outside them (curve points and other numbers, which no program
// reads): a message box says how many of each were left out ("its 1 curve
// point ... was left out", "2 numbers outside the landmarks were left out").
// Nothing is said for a file without any.
void tell_numbers_left_out(const std::string& fname, const tps::NumbersLeftOut& left_out);

}  // namespace kit
