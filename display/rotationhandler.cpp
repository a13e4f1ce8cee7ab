/*
 * Runs a dialog loop that turns a landmark form step by step. draw clears the figure's axes and
 * replots the form with landmark numbers in an equal-scaled view, ask fetches one angle in
 * degrees, and rotationhandler applies each nonzero turn and keeps the running total.
 */
#include "display/rotationhandler.hpp"

#include <optional>
#include <string>
#include <vector>

#include "core/geometry.hpp"
#include "display/angle_text.hpp"
#include "display/landmark_numbers.hpp"
#include "display/showshape.hpp"
#include "graphics/figures.hpp"
#include "graphics/plotting.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

const char* const kTitle = "Reference Rotation Selection, Positive is Counter-Clockwise";
const char* const kPrompt = "Enter Desired Rotation, or Zero to end rotation";

void draw(rt::Handle figh, const rt::Matrix& form) {
    rt::figure(figh);
    rt::cla();
    showshape(form, "m*");
    write_landmark_numbers(form);
    rt::axis("auto");
    rt::axis("equal");
}

// The next answer in degrees; 0 after Cancel or a failed dialog. An
// unreadable answer is asked for again with the same default.
double ask(std::string& default_answer) {
    // Repeats until the dialog gives a parseable angle, is cancelled or fails. A parsed answer
    // becomes the next default, so the dialog reopens showing the last turn.
    for (;;) {
        std::optional<std::vector<std::string>> answer;
        try {
            answer = rt::frontend().inputdlg({kPrompt}, kTitle, {default_answer});
        } catch (const rt::Error&) {
            rt::frontend().msgbox("Sorry, Failure on input dialog Box", "");
            return 0;
        }
        if (!answer || answer->empty()) return 0;
        if (const std::optional<double> degrees = parse_angle(answer->front())) {
            default_answer = answer->front();
            return *degrees;
        }
    }
}

}  // namespace

RotationResult rotationhandler(rt::Handle figh, rt::Handle /*ax*/, const rt::Matrix& reference, double defangle) {
    RotationResult r{0, reference};
    rt::cla();
    draw(figh, r.reference);
    // Since 0 is the stop answer, a zero defangle offers 10 degrees instead.
    std::string default_answer = rt::num2str(defangle == 0 ? 10.0 : defangle);
    const rt::ScopedPrompt waiting(
        "Rotate interactively: type a turn in degrees in the dialog (positive turns counter-clockwise); "
        "0 or Cancel ends the rotation.");
    double step = 0;
    // The form is redrawn after every answer, the final 0 included, and a zero step leaves theta
    // unchanged. Answers of 10, -4, then 0 degrees give theta equal to 6 degrees in radians.
    do {
        step = degrees_to_radians(ask(default_answer));
        if (step != 0) r.reference = core::formrotate(r.reference, step);
        draw(figh, r.reference);
        r.theta = r.theta + step;
    } while (step != 0);
    return r;
}

}  // namespace display
