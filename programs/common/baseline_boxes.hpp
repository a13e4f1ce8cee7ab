#pragma once
// The two baseline boxes of a window: the landmarks that BC and SBR
// registrations send to (0, 0) and (1, 0). A display asks for them before it
// clears the picture, so that a refusal leaves the picture as it was; and
// before it registers, whether every specimen has a baseline to register on.
#include <optional>
#include <string>

#include "programs/common/tag.hpp"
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
// says which numbers are allowed and what the boxes that break the rule hold
// ("Please enter a landmark number from 1 to 12 in each baseline box, not
// 2.5", "..., not 0 and 13"; both boxes on one landmark: "The baseline boxes
// both hold landmark 3, Please enter two different landmark numbers from 1 to
// 12") and the result is nullopt.
std::optional<Baseline> baseline_from_boxes(Tag box1, Tag box2, rt::Index k);

// Whether superimposition type `suptype` of a deformation display registers
// on the baseline: 0 (BC) and 1 (SBR).
inline bool registers_on_baseline(double suptype) { return suptype == 0 || suptype == 1; }

// The baseline a deformation display of superimposition type `suptype` takes,
// for forms of k landmarks: checked by baseline_from_boxes (BaseBox1,
// BaseBox2) for the types that register on it; as typed for the others,
// which do not read it.
std::optional<Baseline> deformation_baseline(double suptype, rt::Index k);

// A row whose baseline cannot carry a registration, which divides by the
// square of the baseline's length: its two landmarks lie "at one point", or
// "so close together that their distance is lost" (the square is 0).
struct BaselineFault {
    rt::Index row;    // from 0
    const char* how;  // one of the two texts above
};
// The first such row of x (configuration rows, landmarks b.b1 and b.b2 among
// them, numbers in range).
std::optional<BaselineFault> unregistrable_row(const rt::Matrix& x, const Baseline& b);

// Every specimen of x (configuration rows, landmarks b.b1 and b.b2 among
// them) can be registered on the baseline: its two baseline landmarks are
// apart. Otherwise a message box names the first specimen that cannot, in
// `sample` ("group 2"), and its landmarks ("Specimen 3 of group 2 has its
// baseline landmarks 1 and 2 at one point, so it cannot be registered on them,
// Please choose two other baseline landmarks") and the answer is false.
bool registrable_on(const rt::Matrix& x, const Baseline& b, const std::string& sample);

}  // namespace kit
