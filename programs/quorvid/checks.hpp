#pragma once
// The checks Quorvid makes before it keeps, draws or saves a sample: each
// shows its message box and lets the action go on only when nothing is wrong,
// so that a refused action changes nothing and no save writes a value that is
// not a number.
#include <optional>
#include <string>

#include "programs/common/registration_checks.hpp"
#include "programs/quorvid/state.hpp"
#include "programs/quorvid/window_state.hpp"
#include "runtime/matrix.hpp"

namespace quorvid {

// A sample is loaded (and a ruler file rescaled); otherwise a message box
// says what to do first.
bool sample_ready(const State& s);

// True when a kit check found nothing (clause empty); otherwise a message box
// shows `format` with the clause as a sentence.
bool passes(const std::optional<std::string>& clause, const char* format);

// The rows of the working sample in a refusal: "specimen 3".
kit::RowName specimens();

// The baseline of the Baseline boxes for the configuration rows of `rows`:
// two different whole landmark numbers of theirs (the kit's checked reader)
// at two points in every row.
std::optional<Baseline> sample_baseline(const rt::Matrix& rows);

// The baseline of a load: BaseBox2 beyond the landmark count k is cut to it;
// then as the checked reader takes the boxes.
std::optional<Baseline> load_baseline(rt::Index k);

// With the mean of the smallest or largest in force, its count is a whole
// number from 1 to the m specimens.
bool mean_count_fits(const State& s, rt::Index m);

// y, when every row came out of its registration or superimposition with
// finite values; otherwise `format` with the row named by `name`.
std::optional<rt::Matrix> usable(rt::Matrix y, const char* format, const kit::RowName& name);
std::optional<rt::Matrix> usable(rt::Matrix y);

}  // namespace quorvid
