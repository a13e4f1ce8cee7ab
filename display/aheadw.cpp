/*
 * Draws an arrow head as two short black strokes back from the tip, each turned 20 degrees off the
 * vector's direction.
 */
#include "display/aheadw.hpp"

#include <cmath>

#include "graphics/plotting.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace display {

void aheadw(double x1, double y1, double x2, double y2, double l) {
    constexpr double a = 0.3490658503988659;  // 20 degrees
    const double theta = std::atan2(y2 - y1, x2 - x1);
    rt::hold(true);
    const double sides[2] = {theta + a, theta - a};
    for (int stroke = 0; stroke < 2; ++stroke) {
        const double side = sides[stroke];
        rt::Matrix xs(2, 1), ys(2, 1);
        // Subtracting l along each turned direction puts the stroke behind the tip; theta 0 and l
        // 0.01 give ends near (x2 - 0.0094, y2 ± 0.0034).
        xs << x2, x2 - l * std::cos(side);
        ys << y2, y2 - l * std::sin(side);
        const rt::Handles h = rt::plot(xs, ys, "k", {{"LineWidth", 1.0}});
        // Only the first stroke's handle is echoed.
        if (stroke == 0 && !h.empty()) rt::console().echo([&] { return "h = " + rt::num2str(h.front()) + "\n"; });
    }
}

}  // namespace display
