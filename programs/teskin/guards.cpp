#include "programs/teskin/guards.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/tags.hpp"
#include "runtime/text.hpp"

namespace teskin {

bool analysis_done(const State& s) {
    if (s.vstats && kit::has_value(s.CVAScores)) return true;
    kit::message(kit::missing_result_text(s.DATA, messages::not_calculated));
    return false;
}

bool has_significant_axis(const State& s, const std::string& otherwise) {
    if (!analysis_done(s)) return false;
    if (kit::has_value(s.NumCVA) && s.NumCVA(0) >= 1) return true;
    kit::message(otherwise);
    return false;
}

bool unknowns_scored(const State& s) {
    if (kit::is_true(s.UNKNOWNACTIVE)) return true;
    kit::message(messages::unknowns_not_scored);
    return false;
}

int axis_in_box(const State& s, kit::Tag tag) {
    const double axes = static_cast<double>(s.Vmatrix.cols());
    const int a = kit::whole_number_from(kit::numbers_of(tag), 1, axes);
    if (a == 0) kit::message(rt::format(messages::axis_range, axes));
    return a;
}

void forget_shown_eigenvalues() {
    for (const kit::Tag tag : {tags::XBoxExp, tags::YBoxExp, tags::VarianceBox}) kit::set_text(tag, "");
}

void forget_unknown_scores(State& s) {
    rt::Matrix inactive = rt::scalar(0);
    s.UPWSCORES.resize(0, 0);
    s.UCVASCORES.resize(0, 0);
    s.NUCVASCORES.resize(0, 0);
    s.UNKNOWNACTIVE = std::move(inactive);
}

void forget_results(State& s) {
    // What can fail first: after it nothing can.
    forget_shown_eigenvalues();
    forget_unknown_scores(s);
    s.pwscores.resize(0, 0);
    s.Vmatrix.resize(0, 0);
    s.Dmatrix.resize(0, 0);
    s.CVAScores.resize(0, 0);
    s.NumCVA.resize(0, 0);
    s.vstats.reset();
    s.d.resize(0, 0);
    s.p.resize(0, 0);
}

}  // namespace teskin
