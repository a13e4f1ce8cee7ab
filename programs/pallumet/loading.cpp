// The four loads and ClearData. A load that is cancelled or refused changes
// nothing; a new sample clears the picture and the last result, and shows
// the loaded groups 1 and 2 together.
#include <optional>
#include <string>

#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/tags.hpp"
#include "runtime/text.hpp"

namespace pallumet::actions {

namespace {

// The specimens, then their mean form.
void draw_group(const rt::Matrix& x, const std::string& spec, const std::string& mean_spec) {
    display::showshape(x, spec);
    display::showshape(rt::column_mean(x), mean_spec);
}

void fit_and_hold() {
    rt::axis("auto");
    rt::axis("equal");
    rt::hold(true);
}

// Groups 1 and 2 as they are drawn together: each one's specimens and specs.
struct PairGroup {
    const rt::Matrix* data;
    const std::string* spec;
    const std::string* mean_spec;
};

void draw_loaded_pair(const PairGroup& g1, const PairGroup& g2) {
    kit::clear_picture();
    for (const PairGroup* g : {&g1, &g2})
        if (has_value(*g->data)) draw_group(*g->data, *g->spec, *g->mean_spec);
    fit_and_hold();
}

double specimens(const rt::Matrix& x) { return static_cast<double>(x.rows()); }
double landmarks(const rt::Matrix& x) { return static_cast<double>(x.cols() - 1) / 2; }

void forget_result() { kit::set_text(tags::OutBox, rt::format(messages::no_result)); }

// Groups 3 and 4: drawn alone, confirmed in a message box. The window
// first and the group last, by a move that cannot fail.
void load_second_pair_group(rt::Matrix& data, const char* spec, const char* mean_spec, const char* title) {
    auto f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!kit::acceptable_sample(f->y)) return;
        kit::clear_picture();
        draw_group(f->y, spec, mean_spec);
        fit_and_hold();
        forget_result();
        kit::message(rt::format(messages::file_summary_line, f->fn, specimens(f->y), landmarks(f->y)), title);
        data = std::move(f->y);
    });
}

// Group 1 or 2: drawn with the other, its file summarised in its box. Group
// 1 starts a new sample: the second group's button on, the display settings
// and turn back to their defaults. The window first and the state last, by
// moves that cannot fail.
void load_pair_group(State& s, int group, const char* specimens_look, const char* mean_look, kit::Tag box) {
    auto f = kit::choose_and_read();
    if (!f) return;
    kit::doing(kit::load_words(f->fn), [&] {
        if (!kit::acceptable_sample(f->y)) return;
        std::string spec = specimens_look, mean_spec = mean_look;
        const PairGroup loaded{&f->y, &spec, &mean_spec};
        const PairGroup one = group == 1 ? loaded : PairGroup{&s.DATA1, &s.group1spec, &s.mean1spec};
        const PairGroup two = group == 2 ? loaded : PairGroup{&s.DATA2, &s.group2spec, &s.mean2spec};
        draw_loaded_pair(one, two);
        kit::set_text(box, rt::format(messages::file_summary, f->fn, specimens(f->y), landmarks(f->y)));
        forget_result();
        std::optional<kit::DisplaySettings> settings;
        rt::Matrix defangle;
        if (group == 1) {
            kit::set_enable(tags::Pushbutton2, true);
            settings = kit::show_default_display_settings();
            defangle = rt::scalar(10);
        }

        (group == 1 ? s.DATA1 : s.DATA2) = std::move(f->y);
        (group == 1 ? s.group1spec : s.group2spec) = std::move(spec);
        (group == 1 ? s.mean1spec : s.mean2spec) = std::move(mean_spec);
        if (settings) {
            static_cast<kit::DisplaySettings&>(s) = std::move(*settings);
            s.defangle = std::move(defangle);
        }
    });
}

}  // namespace

void LoadData1(State& s, const rt::Value&) { load_pair_group(s, 1, "bo", "b<", tags::FileBox1); }

void LoadData2(State& s, const rt::Value&) { load_pair_group(s, 2, "rs", "r*", tags::FileBox2); }

void LoadData3(State& s, const rt::Value&) { load_second_pair_group(s.DATA3, "gs", "g*", "Data File 3 Loaded"); }

void LoadData4(State& s, const rt::Value&) { load_second_pair_group(s.DATA4, "ms", "m*", "Data File 4 Loaded"); }

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    kit::set_text(tags::FileBox1, messages::no_data);
    kit::set_text(tags::FileBox2, messages::no_data);
    forget_result();
    kit::restore_start_enables();
    s.DATA1.resize(0, 0);
    s.DATA2.resize(0, 0);
}

}  // namespace pallumet::actions
