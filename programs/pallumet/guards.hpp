#pragma once
// Checks an action makes before it computes, draws or asks for a file: each
// says what is wrong in a message box and gives false (or nothing).
#include <optional>

#include "programs/common/baseline_boxes.hpp"
#include "programs/pallumet/state.hpp"

namespace pallumet {

// Groups 1 and 2 are loaded.
bool pair_loaded(const State& s);
// Groups 1 and 2 are loaded and have the same landmarks, so that their means
// can be compared.
bool pair_comparable(const State& s);
// Groups 3 and 4 are loaded and have the same landmarks.
bool second_pair_comparable(const State& s);

// The landmark numbers in the baseline boxes, when they are two different
// whole numbers from 1 to the landmark count of both samples (kit's rules and
// message) and every specimen of both groups can be registered on them
// (kit::registrable_on names the group and specimen that cannot).
std::optional<kit::Baseline> registrable_baseline(const rt::Matrix& x1, const rt::Matrix& x2);

// Hotelling's T^2 of these two groups can be started: enough specimens for
// the covariance of the 2k - 4 shape coordinates, which is singular with
// fewer than that number plus 2, and the memory and time it needs (checked
// before it starts, since the work grows with the cube of the landmarks).
bool hotelling_sizes_allow(const rt::Matrix& x1, const rt::Matrix& x2);

// Why the covariance of `variables` variables pooled within the two groups
// (superimposed or registered) cannot be computed from how the groups vary
// (kit::pooled_spread_fault); with 0 variables, only groups that both have no
// variation at all, where Goodall's F divides by 0.
std::optional<std::string> spread_fault(const rt::Matrix& x1, const rt::Matrix& x2, rt::Index variables);

// A test's F value and p can be shown: both numbers, F finite. Otherwise a
// message box with `refused` (a format given the reason) and false, so that
// a value the data cannot give is never shown as a number, or p as "not
// significant".
bool f_value_shown(double F, double p, const char* refused);

}  // namespace pallumet
