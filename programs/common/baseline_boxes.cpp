#include "programs/common/baseline_boxes.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

Baseline baseline_as_typed() { return {landmark_of("BaseBox1"), landmark_of("BaseBox2")}; }

std::optional<Baseline> baseline_from_boxes(const char* box1, const char* box2, rt::Index k) {
    const double landmarks = static_cast<double>(k);
    const int b1 = whole_number_from(numbers_of(box1), 1, landmarks);
    const int b2 = whole_number_from(numbers_of(box2), 1, landmarks);
    if (b1 == 0 || b2 == 0) {
        message(rt::format("Please enter a landmark number from 1 to %i in each baseline box", landmarks));
        return std::nullopt;
    }
    if (b1 == b2) {
        message(rt::format("The baseline boxes both hold landmark %i, Please enter two different landmark numbers "
                           "from 1 to %i",
                           static_cast<double>(b1), landmarks));
        return std::nullopt;
    }
    return Baseline{static_cast<double>(b1), static_cast<double>(b2)};
}

}  // namespace kit
