// The four loads and ClearData. A load that is cancelled or refused changes
// nothing; a new sample clears the picture and the last result, and shows
// the loaded groups 1 and 2 together.
#include "display/showshape.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/common/window.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/messages.hpp"
#include "programs/pallumet/tags.hpp"
#include "graphics/graphics.hpp"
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

void draw_loaded_pair(const State& s) {
    kit::clear_picture();
    if (has_value(s.DATA1)) draw_group(s.DATA1, s.group1spec, s.mean1spec);
    if (has_value(s.DATA2)) draw_group(s.DATA2, s.group2spec, s.mean2spec);
    fit_and_hold();
}

double specimens(const rt::Matrix& x) { return static_cast<double>(x.rows()); }
double landmarks(const rt::Matrix& x) { return static_cast<double>(x.cols() - 1) / 2; }

void forget_result() { kit::set_text(tags::OutBox, rt::format(messages::no_result)); }

// Groups 3 and 4: drawn alone, confirmed in a message box.
void load_second_pair_group(rt::Matrix& data, const char* spec, const char* mean_spec, const char* title) {
    const auto f = kit::choose_and_read();
    if (!f || !kit::acceptable_sample(f->y)) return;
    data = f->y;
    kit::clear_picture();
    draw_group(data, spec, mean_spec);
    fit_and_hold();
    forget_result();
    kit::message(rt::format(messages::file_summary_line, f->fn, specimens(data), landmarks(data)), title);
}

// Group 1 or 2: drawn with the other, its file summarised in its box.
bool load_pair_group(State& s, rt::Matrix& data, std::string& spec, std::string& mean_spec, const char* specimens_look,
                     const char* mean_look, kit::Tag box) {
    const auto f = kit::choose_and_read();
    if (!f || !kit::acceptable_sample(f->y)) return false;
    spec = specimens_look;
    mean_spec = mean_look;
    data = f->y;
    draw_loaded_pair(s);
    kit::set_text(box, rt::format(messages::file_summary, f->fn, specimens(data), landmarks(data)));
    forget_result();
    return true;
}

}  // namespace

void LoadData1(State& s, const rt::Value&) {
    if (!load_pair_group(s, s.DATA1, s.group1spec, s.mean1spec, "bo", "b<", tags::FileBox1)) return;
    kit::set_enable(tags::Pushbutton2, true);
    kit::reset_display_settings(s);
    s.defangle = rt::scalar(10);
}

void LoadData2(State& s, const rt::Value&) {
    load_pair_group(s, s.DATA2, s.group2spec, s.mean2spec, "rs", "r*", tags::FileBox2);
}

void LoadData3(State& s, const rt::Value&) { load_second_pair_group(s.DATA3, "gs", "g*", "Data File 3 Loaded"); }

void LoadData4(State& s, const rt::Value&) { load_second_pair_group(s.DATA4, "ms", "m*", "Data File 4 Loaded"); }

void ClearData(State& s, const rt::Value&) {
    rt::cla();
    s.DATA1.resize(0, 0);
    s.DATA2.resize(0, 0);
    kit::set_text(tags::FileBox1, messages::no_data);
    kit::set_text(tags::FileBox2, messages::no_data);
    forget_result();
    kit::restore_start_enables();
}

}  // namespace pallumet::actions
