#pragma once
// The two baseline boxes of a window: the landmarks that BC and SBR
// registrations send to (0, 0) and (1, 0). A display asks for them before it
// clears the picture, so that a refusal leaves the picture as it was.
#include <optional>
#include "runtime/matrix.hpp"

namespace kit {

struct Baseline {
    double b1, b2;
};

// The numbers in BaseBox1 and BaseBox2 as typed: NaN, which names no
// landmark, for a box that does not hold one number, so that only a display
// that registers on that landmark fails on it.
Baseline baseline_as_typed();

// The landmark numbers in the boxes tagged `box1` and `box2`, when each holds
// one whole number from 1 to k and the two differ. Otherwise a message box
// says which numbers are allowed ("Please enter a landmark number from 1 to
// 12 in each baseline box"; both boxes on one landmark: "The baseline boxes
// both hold landmark 3, Please enter two different landmark numbers from 1 to
// 12") and the result is nullopt.
std::optional<Baseline> baseline_from_boxes(const char* box1, const char* box2, rt::Index k);

}  // namespace kit
