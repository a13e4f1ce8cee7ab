/*
 * Guards each action calls before it draws, asks for a file or writes. Each checks one part of the
 * state, shows a message box when it is missing and returns false or 0, so the caller only has to
 * return. has_significant_axis starts with analysis_done, so an analysis that was never run shows
 * the not-calculated text rather than the caller's own message.
 */
#include "programs/teskin/guards.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/tags.hpp"
#include "runtime/text.hpp"

namespace teskin {

bool analysis_done(const State& s) {
    // Both the tests' vstats and non-empty canonical scores are needed here, whereas tests_done
    // below asks only for vstats.
    if (s.tests.vstats && kit::has_value(s.analysis.CVAScores)) return true;
    kit::message(kit::missing_result_text(s.sample.DATA, messages::not_calculated));
    return false;
}

bool tests_done(const State& s) {
    if (s.tests.vstats) return true;
    kit::message(kit::missing_result_text(s.sample.DATA, messages::not_calculated));
    return false;
}

bool has_significant_axis(const State& s, const std::string& otherwise) {
    if (!analysis_done(s)) return false;
    // The first entry of NumCVA is the count of significant axes; an empty NumCVA, or a count of
    // 0, shows the caller's message instead.
    if (kit::has_value(s.analysis.NumCVA) && s.analysis.NumCVA(0) >= 1) return true;
    kit::message(otherwise);
    return false;
}

bool unknowns_scored(const State& s) {
    if (kit::is_true(s.unknowns.scores.UNKNOWNACTIVE)) return true;
    kit::message(messages::unknowns_not_scored);
    return false;
}

int axis_in_box(const State& s, kit::Tag tag) {
    const double axes = static_cast<double>(s.analysis.Vmatrix.cols());
    // The range runs from 1 to the column count of Vmatrix; with 3 columns, an entry of 5 gives 0,
    // and the message quotes what was typed.
    const int a = kit::whole_number_from(kit::numbers_of(tag), 1, axes);
    if (a == 0) kit::message(rt::format(messages::axis_range, axes, kit::typed_in(tag)));
    return a;
}

}  // namespace teskin
