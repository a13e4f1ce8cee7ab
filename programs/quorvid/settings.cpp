// The state's own actions (ClearData, EnableSave), the choice of the mean or
// reference form, and the output format.
#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/tags.hpp"
#include "programs/quorvid/window_state.hpp"
#include "runtime/echo.hpp"

namespace quorvid::actions {

namespace {

// Each shows its choice first and stores it last, by moves that cannot fail.
void choose_mean(State& s, double meantype, const rt::Matrix& nmean) {
    rt::Matrix n = nmean;
    show_meantype(meantype);
    s.meantype = meantype;
    s.nmean = std::move(n);
}

// The user form, aligned again and drawn alone, then stored.
void show_user_form(State& s, const rt::Matrix& form) {
    show_meantype(mean_user);
    rt::cla();
    const rt::Handle axes = rt::gca();  // made here whether or not it is echoed
    rt::echo_value([&] { return rt::scalar(axes); });
    rt::Matrix aligned = pcaalign(form);
    display::showshape(aligned, "ko");
    s.meantype = mean_user;
    s.USERFORM = std::move(aligned);
}

}  // namespace

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    rt::Matrix inactive = rt::scalar(0), nmean = rt::scalar(0);
    echo_handles(tags::RefSmall);
    echo_handles(tags::RefLarge);
    show_meantype(mean_all);
    kit::set_text(tags::FileBox, std::string(messages::no_data) + "\n \n ");
    kit::restore_start_enables();
    // The state last: nothing here can fail.
    s.data = rt::Matrix();
    s.rdata = rt::Matrix();
    s.sdata = rt::Matrix();
    s.dlabels.clear();
    s.landmark = s.nspecimen = 0;
    s.ruler_labels.clear();
    s.ruler_pending = false;
    s.userformactive = std::move(inactive);
    s.meantype = mean_all;
    s.nmean = std::move(nmean);
}

void EnableSave(State& s, const rt::Value&) {
    // The views and saves work on a sample: none is called up without one.
    if (!sample_ready(s)) return;
    SavesEnabled enabled(s.data);
    show_saves_enabled();
    // Stored last, by moves that cannot fail.
    enabled.store(s);
}

void AllMean(State& s, const rt::Value&) {
    echo_handles(tags::RefSmall);
    echo_handles(tags::RefLarge);
    choose_mean(s, mean_all, rt::scalar(0));
}

void RefSmall(State& s, const rt::Value&) {
    const rt::Matrix n = kit::numbers_of(tags::RefNumber);
    rt::echo_named("nmean", [&] { return n; });
    choose_mean(s, mean_smallest, n);
}

void RefLarge(State& s, const rt::Value&) { choose_mean(s, mean_largest, kit::numbers_of(tags::RefNumber)); }

void UserMean(State& s, const rt::Value&) {
    if (s.userformactive.size() == 1 && s.userformactive(0) == 1) {
        show_user_form(s, s.USERFORM);
        return;
    }
    // A form that is refused, like a cancelled dialog, leaves the choice in
    // force, and the radio buttons show it again.
    if (!sample_ready(s)) return show_meantype(s.meantype);
    const std::optional<core::LoadedFile> f = kit::choose_and_read();
    if (!f) return show_meantype(s.meantype);
    kit::doing(kit::load_words(f->fn), [&] {
        if (f->y.cols() != s.data.cols()) {
            kit::message(messages::reference_width);
            return show_meantype(s.meantype);
        }
        if (f->y.rows() != 1) {
            kit::message(messages::reference_rows);
            return show_meantype(s.meantype);
        }
        // Aligned, drawn and fitted onto, the form needs numbers and a size.
        if (!passes(kit::unmeasurable_row(f->y, [&](rt::Index) { return "the user form in the file " + f->fn; }),
                    messages::file_refused))
            return show_meantype(s.meantype);
        rt::Matrix active = rt::scalar(1);
        show_user_form(s, f->y);
        s.userformactive = std::move(active);
    });
}

void OutTPSSet(State& s, const rt::Value&) {
    show_outformat(0);
    s.outformat = 0;
}

void OutX1Y1Set(State& s, const rt::Value&) {
    show_outformat(1);
    s.outformat = 1;
}

void LoadBC(State&, const rt::Value&) {}

void DisableLoad(State&, const rt::Value&) {}

}  // namespace quorvid::actions
