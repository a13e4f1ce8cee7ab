#include "programs/common/score_plot.hpp"

#include <algorithm>
#include <cmath>
#include "programs/common/window.hpp"
#include "runtime/frontend.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace kit {

void draw_marker(double x, double y, const char* circle, const char* face) {
    rt::plot(x, y, circle, {{"MarkerFaceColor", rt::Value(face)}, {"MarkerSize", rt::Value(6.0)}});
    rt::plot(x, y, "k+", {{"MarkerSize", rt::Value(8.0)}});
}

void place_marker(rt::Matrix& x, rt::Matrix& y, const char* circle, const char* face, const char* prompt) {
    std::optional<rt::Pick> p;
    {
        const rt::ScopedPrompt waiting(prompt);
        p = rt::frontend().ginput();
    }
    if (!p) return;
    x = rt::scalar(p->x);
    y = rt::scalar(p->y);
    draw_marker(p->x, p->y, circle, face);
}

std::optional<double> step_box_number(Tag tag, int step, double high, const char* range_message) {
    const rt::Matrix typed = numbers_of(tag);
    if (typed.size() != 1 || !std::isfinite(typed(0)) || typed(0) != std::floor(typed(0))) {
        message(rt::format(range_message, high));
        return std::nullopt;
    }
    const double t = std::clamp(typed(0) + step, 1.0, high);
    set_text(tag, rt::num2str(t));
    return t;
}

void scree_plot(const rt::Matrix& escore, const char* title) {
    rt::cla();
    rt::axis("normal");
    rt::Matrix positions(1, escore.cols());
    for (rt::Index i = 0; i < escore.cols(); ++i) positions(0, i) = static_cast<double>(i + 1);
    rt::plot(positions, escore, "ko");
    rt::axis("auto");
    rt::title(title);
}

}  // namespace kit
