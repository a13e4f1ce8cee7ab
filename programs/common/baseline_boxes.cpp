/*
 * Reads the two baseline landmark numbers from their boxes, checks them against the landmark
 * count, and checks that every specimen's baseline landmarks lie apart. Failures are reported
 * through message and returned as nullopt or false instead of being thrown.
 */
#include "programs/common/baseline_boxes.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

Baseline baseline_as_typed() { return {landmark_of(tags::BaseBox1), landmark_of(tags::BaseBox2)}; }

std::optional<Baseline> baseline_from_boxes(Tag box1, Tag box2, rt::Index k) {
    const double landmarks = static_cast<double>(k);
    // A result of 0 is taken as "no whole number from 1 to k". For example, with k 10 and boxes
    // holding "3" and "x", the message quotes only "x".
    const int b1 = whole_number_from(numbers_of(box1), 1, landmarks);
    const int b2 = whole_number_from(numbers_of(box2), 1, landmarks);
    if (b1 == 0 || b2 == 0) {
        // What the box or boxes that hold no such number hold, as typed.
        const std::string held = b1 != 0   ? typed_in(box2)
                                 : b2 != 0 ? typed_in(box1)
                                           : typed_in(box1) + " and " + typed_in(box2);
        message(
            rt::format("Please enter a landmark number from 1 to %i in each baseline box, not %s", landmarks, held));
        return std::nullopt;
    }
    if (b1 == b2) {
        message(
            rt::format("The baseline boxes both hold landmark %i, Please enter two different landmark numbers "
                       "from 1 to %i",
                       static_cast<double>(b1), landmarks));
        return std::nullopt;
    }
    return Baseline{static_cast<double>(b1), static_cast<double>(b2)};
}

std::optional<Baseline> deformation_baseline(double suptype, rt::Index k) {
    // The boxes are checked only when registers_on_baseline holds for suptype; otherwise they are
    // returned as typed, without checks.
    if (registers_on_baseline(suptype)) return baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, k);
    return baseline_as_typed();
}

std::optional<BaselineFault> unregistrable_row(const rt::Matrix& x, const Baseline& b) {
    // Landmark n occupies columns 2(n-1) and 2(n-1)+1: for example, landmark 3 uses columns 4 and
    // 5.
    const rt::Index c1 = 2 * (static_cast<rt::Index>(b.b1) - 1), c2 = 2 * (static_cast<rt::Index>(b.b2) - 1);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const double dx = x(i, c2) - x(i, c1), dy = x(i, c2 + 1) - x(i, c1 + 1);
        // A zero squared distance with a nonzero dx or dy means the square underflowed, which is
        // reported as "lost". Only the first failing row is returned.
        if (dx * dx + dy * dy > 0) continue;
        return BaselineFault{i, dx == 0 && dy == 0 ? "at one point" : "so close together that their distance is lost"};
    }
    return std::nullopt;
}

bool registrable_on(const rt::Matrix& x, const Baseline& b, const std::string& sample) {
    const auto fault = unregistrable_row(x, b);
    if (!fault) return true;
    // The specimen is reported 1-based, so row 0 prints as specimen 1.
    message(
        rt::format("Specimen %i of %s has its baseline landmarks %i and %i %s, so it cannot be registered on "
                   "them, Please choose two other baseline landmarks",
                   static_cast<double>(fault->row + 1), sample, b.b1, b.b2, fault->how));
    return false;
}

}  // namespace kit
