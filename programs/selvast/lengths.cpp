// The length protocol: loaded, drawn on the mean form, and turned into the
// distances of every specimen.
#include <cmath>
#include <cstdint>
#include <optional>

#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/selvast/actions.hpp"
#include "programs/selvast/controls.hpp"
#include "programs/selvast/formtrad2.hpp"
#include "programs/selvast/messages.hpp"
#include "programs/selvast/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace selvast::actions {

namespace {

double landmark_count(const rt::Matrix& data) { return static_cast<double>((data.cols() - 1) / 2); }

// The protocol names two different landmarks of the data in columns 2 and 3
// of every row; otherwise a message names the first row that does not.
bool protocol_fits(const rt::Matrix& protocol, const rt::Matrix& data) {
    if (protocol.cols() < 3) {
        kit::message(messages::protocol_columns);
        return false;
    }
    const double k = landmark_count(data);
    const auto landmark = [k](double v) { return kit::whole_in_range(v, 1, k); };
    for (rt::Index i = 0; i < protocol.rows(); ++i) {
        if (!landmark(protocol(i, 1)) || !landmark(protocol(i, 2))) {
            kit::message(rt::format(messages::protocol_row, static_cast<double>(i + 1), k,
                                    kit::refused_value_text(protocol(i, 1), landmark),
                                    kit::refused_value_text(protocol(i, 2), landmark)));
            return false;
        }
        if (protocol(i, 1) == protocol(i, 2)) {
            kit::message(rt::format(messages::protocol_self, static_cast<double>(i + 1), protocol(i, 1)));
            return false;
        }
    }
    return true;
}

// Sample and protocol both loaded, and the protocol fits the sample (it may
// have been loaded for a sample cleared since).
bool ready(const State& s) {
    if (!kit::sample_loaded(s.data)) return false;
    if (!has_value(s.tlengths)) {
        kit::message(messages::no_protocol);
        return false;
    }
    return protocol_fits(s.tlengths, s.data);
}

// Every requested length as a black segment between its two landmarks of
// the mean form.
void draw_lengths(const rt::Matrix& tlengths, const rt::Matrix& mpt) {
    for (rt::Index i = 0; i < tlengths.rows(); ++i) {
        const rt::Index a = static_cast<rt::Index>(tlengths(i, 1)), b = static_cast<rt::Index>(tlengths(i, 2));
        const rt::Matrix x{{mpt(0, 2 * a - 2), mpt(0, 2 * b - 2)}};
        const rt::Matrix y{{mpt(0, 2 * a - 1), mpt(0, 2 * b - 1)}};
        rt::plot(x, y, "k");
    }
}

}  // namespace

void GetLengths(State& s, const rt::Value&) {
    if (!kit::sample_loaded(s.data)) return;
    auto f = kit::choose_and_read(messages::file_texts);
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!protocol_fits(f->y, s.data)) return;
        // A protocol loaded before is replaced: its lengths leave the picture,
        // and what was measured with it can no longer be saved. The window
        // first, the state last by moves that cannot fail.
        const bool replacing = has_value(s.tlengths);
        rt::echo_named("h", [&] { return rt::scalar(kit::find(tags::LengthBox)); });
        kit::set_text(tags::LengthBox,
                      f->fn + "\n" + rt::format("%3.0f Lengths requested", static_cast<double>(f->y.rows())));
        kit::set_enable(controls::calc, true);
        if (replacing) {
            kit::set_enable(controls::save, false);
            kit::clear_picture();
            display::showshape(s.data, "ko");
        }
        rt::hold(true);
        draw_lengths(f->y, rt::column_mean(s.data));
        s.tlengths = std::move(f->y);
        if (replacing) s.traddata.resize(0, 0);
    });
}

void PlotProtocol(State& s, const rt::Value&) {
    if (!ready(s)) return;
    const rt::Matrix mpt = rt::column_mean(s.data);
    rt::cla();
    display::showshape(mpt, "ko");
    draw_lengths(s.tlengths, mpt);
}

void CalcLengths(State& s, const rt::Value&) {
    if (!ready(s)) return;
    const rt::Matrix pairs = s.tlengths.middleCols(1, 2);
    rt::Matrix lengths = formtrad2(s.data, pairs);
    // Coordinates that can be measured may still lie farther apart than the
    // largest number.
    if (!lengths.allFinite())
        for (rt::Index i = 0; i < lengths.rows(); ++i)
            for (rt::Index p = 0; p < pairs.rows(); ++p)
                if (!std::isfinite(lengths(i, p))) {
                    kit::message(
                        rt::format(messages::length_overflows, pairs(p, 0), pairs(p, 1), static_cast<double>(i + 1)));
                    return;
                }
    kit::set_enable(controls::calc, false);
    kit::set_enable(controls::save, true);
    rt::frontend().status(rt::format(messages::lengths_calculated,
                                     kit::counted(static_cast<std::uint64_t>(lengths.cols() - 1), "length"),
                                     kit::counted(static_cast<std::uint64_t>(lengths.rows()), "specimen")));
    s.traddata = std::move(lengths);
}

}  // namespace selvast::actions
