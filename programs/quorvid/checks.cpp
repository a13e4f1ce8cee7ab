#include "programs/quorvid/checks.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/tags.hpp"
#include "runtime/text.hpp"

namespace quorvid {

bool sample_ready(const State& s) {
    if (s.ruler_pending && s.data.size() == 0) {
        kit::message(messages::not_rescaled);
        return false;
    }
    return kit::sample_loaded(s.data);
}

bool passes(const std::optional<std::string>& clause, const char* format) {
    if (!clause) return true;
    kit::message(rt::format(format, kit::sentence(*clause)));
    return false;
}

kit::RowName specimens() { return kit::numbered("specimen"); }

std::optional<Baseline> sample_baseline(const rt::Matrix& rows) {
    const std::optional<Baseline> b = kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, rows.cols() / 2);
    if (!b || !passes(kit::baseline_coincides(rows, *b, specimens()), messages::baseline_refused)) return std::nullopt;
    return b;
}

std::optional<Baseline> load_baseline(rt::Index k) {
    const double landmarks = static_cast<double>(k);
    Baseline b = kit::baseline_as_typed();
    if (b.b2 > landmarks) b.b2 = landmarks;
    if (kit::whole_in_range(b.b1, 1, landmarks) && kit::whole_in_range(b.b2, 1, landmarks) && b.b1 != b.b2) return b;
    // The boxes as typed break a rule the checked reader names: a box without
    // a landmark of the file, or both on one (a cut BaseBox2 is beyond k).
    (void)kit::baseline_from_boxes(tags::BaseBox1, tags::BaseBox2, k);
    return std::nullopt;
}

bool mean_count_fits(const State& s, rt::Index m) {
    const FormChoice choice = form_choice(s);
    if (choice.meantype != mean_smallest && choice.meantype != mean_largest) return true;
    const double specimens = static_cast<double>(m);
    if (kit::whole_in_range(choice.nmean, 1, specimens)) return true;
    // The count in force was read from the box when the mean was chosen; the
    // box may hold another since.
    std::string refusal = rt::format(messages::mean_count, specimens);
    if (s.nmean.size() == 1)
        refusal += rt::format(messages::mean_count_held, kit::refused_value_text(s.nmean(0), [&](double n) {
                                  return kit::whole_in_range(n, 1, specimens);
                              }));
    kit::message(refusal);
    return false;
}

std::optional<rt::Matrix> usable(rt::Matrix y, const char* format, const kit::RowName& name) {
    if (!passes(kit::unusable_registration(y, name), format)) return std::nullopt;
    return y;
}

std::optional<rt::Matrix> usable(rt::Matrix y) {
    return usable(std::move(y), messages::registration_refused, specimens());
}

}  // namespace quorvid
