#pragma once
// A TPS file asked for and read as the other loads are: a refusal in a
// message box when the file cannot be opened or the reader refuses it, before
// the action changes anything.
#include <optional>
#include "programs/common/load_file.hpp"
#include "tps/tps_dialogs.hpp"

namespace kit {

// The TPS file the user chooses, read plain or (scaled) with the SCALE= factor
// of every record; with append_cs every row gets its centroid size last.
// nullopt after Cancel (nothing said) or a refusal: texts.cannot_open with
// the file name, texts.cannot_read with the reader's complaint, which names
// the file and the record.
std::optional<tps::TpsLoad> choose_and_read_tps(bool scaled, bool append_cs, const LoadTexts& texts = {});

}  // namespace kit
