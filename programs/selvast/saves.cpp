// The three saves of the traditional dataset: raw, log-transformed, and
// constrained to a unit sum of squares; the cs last on every line, as it is.
#include <cmath>

#include "programs/common/result_files.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/selvast/actions.hpp"
#include "programs/selvast/controls.hpp"
#include "programs/selvast/messages.hpp"
#include "runtime/text.hpp"

namespace selvast::actions {

namespace {

using Transform = rt::Matrix (*)(const rt::Matrix& row);

rt::Matrix as_it_is(const rt::Matrix& row) { return row; }

rt::Matrix log_lengths(const rt::Matrix& row) {
    rt::Matrix t = row;
    for (rt::Index c = 0; c + 1 < t.cols(); ++c) t(0, c) = std::log(t(0, c));
    return t;
}

rt::Matrix constrained(const rt::Matrix& row) {
    const rt::Index c = row.cols() - 1;
    double ss = 0;
    for (rt::Index j = 0; j < c; ++j) ss = ss + row(0, j) * row(0, j);
    const double root = std::pow(ss, 0.5);
    rt::Matrix t = row;
    for (rt::Index j = 0; j < c; ++j) t(0, j) = row(0, j) / root;
    return t;
}

// What the save needs comes in order: the sample, the protocol, the lengths;
// a missing one is named, the first step the user can take.
bool lengths_ready(const State& s) {
    if (!kit::sample_loaded(s.data)) return false;
    if (!has_value(s.tlengths)) {
        kit::message(messages::no_protocol);
        return false;
    }
    return kit::calculated(s.traddata, messages::not_calculated);
}

// A length of 0, whose logarithm is -Inf, named by its landmarks and
// specimen before any file is touched.
bool logs_finite(const State& s) {
    for (rt::Index i = 0; i < s.traddata.rows(); ++i)
        for (rt::Index p = 0; p + 1 < s.traddata.cols(); ++p)
            if (s.traddata(i, p) == 0) {
                kit::message(
                    rt::format(messages::log_of_zero, s.tlengths(p, 1), s.tlengths(p, 2), static_cast<double>(i + 1)));
                return false;
            }
    return true;
}

// A specimen whose lengths are all 0 has no sum of squares to divide by.
bool constrainable(const State& s) {
    const rt::Index lengths = s.traddata.cols() - 1;
    for (rt::Index i = 0; i < s.traddata.rows(); ++i)
        if ((s.traddata.row(i).head(lengths).array() == 0).all()) {
            kit::message(rt::format(messages::all_lengths_zero, static_cast<double>(i + 1)));
            return false;
        }
    return true;
}

// The saves that switch the Save controls off do so once the rows are
// written and before the file is put in place, so that nothing is left to
// fail once it is (a save that has written its file reports no failure);
// when the file is not put in place they go on again.
void save(State& s, const char* title, Transform transform, bool switch_off) {
    bool switched_off = false;
    const bool written = kit::save(
        s.traddata, messages::not_calculated, title,
        [&](rt::FileWriter& f) {
            for (rt::Index i = 0; i < s.traddata.rows(); ++i)
                kit::write_row(f, transform(s.traddata.row(i)), kit::row_end_blank_line);
            if (switch_off) {
                kit::set_enable(controls::save, false);
                switched_off = true;
            }
        },
        kit::SaveOptions{.change_folder = false});
    if (switched_off && !written) kit::set_enable(controls::save, true);
}

}  // namespace

void SaveLengths(State& s, const rt::Value&) {
    if (!lengths_ready(s)) return;
    save(s, "File Name for Traditional Dataset", &as_it_is, true);
}

void SaveLogLengths(State& s, const rt::Value&) {
    if (!lengths_ready(s) || !logs_finite(s)) return;
    save(s, "File Name for Log Transformed Traditional Dataset", &log_lengths, false);
}

void SaveConstrained(State& s, const rt::Value&) {
    if (!lengths_ready(s) || !constrainable(s)) return;
    save(s, "File Name for Constrained Traditional Dataset", &constrained, true);
}

}  // namespace selvast::actions
