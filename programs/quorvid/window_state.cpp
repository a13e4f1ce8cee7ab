#include "programs/quorvid/window_state.hpp"

#include <cmath>
#include "runtime/echo.hpp"
#include "display/landmark_numbers.hpp"
#include "display/showshape.hpp"
#include "programs/common/window.hpp"
#include "programs/quorvid/messages.hpp"
#include "runtime/console.hpp"
#include "graphics/graphics.hpp"
#include "runtime/text.hpp"

namespace quorvid {

namespace {

constexpr const char* kViewsAndSaves[] = {
    "ShowBC",     "ShowSBR",    "ShowBCCS",    "ShowProcrustes", "ProShow",        "ShowRF",     "SaveBC",
    "SaveSBR",    "SaveBCCS",   "SaveProcrustes", "SavePro2",    "SaveRF",         "SaveBCRef",  "SaveSBRRef",
    "SaveBCCSRef", "SaveGLSRef", "SaveGLSRef2", "SaveBCLabelled", "SaveImage"};

}  // namespace

void set_value(const char* tag, double v) {
    if (const rt::Handle h = kit::find(tag)) rt::set(h, "Value", rt::Value(v));
}

void show_meantype(double meantype) {
    set_value("RefMean", meantype == mean_all ? 1 : 0);
    set_value("RefSmall", meantype == mean_smallest ? 1 : 0);
    set_value("RefLarge", meantype == mean_largest ? 1 : 0);
    set_value("RefUser", meantype == mean_user ? 1 : 0);
}

void show_outformat(double outformat) {
    set_value("OutX1Y1", outformat != 0 ? 1 : 0);
    set_value("OutTPS", outformat != 0 ? 0 : 1);
}

void switch_views_and_saves(bool on) {
    for (const char* tag : kViewsAndSaves) kit::set_enable(tag, on);
}

void echo_handles(const char* tag) {
    if (!rt::console().echo_enabled()) return;
    const rt::Handles found = rt::findobj_tag(tag);
    rt::Matrix h(static_cast<rt::Index>(found.size()), 1);
    for (std::size_t i = 0; i < found.size(); ++i) h(static_cast<rt::Index>(i), 0) = found[i];
    rt::echo_value([&] { return h; });
}

void show_file(const char* title, const std::string& name, double specimens, double landmarks) {
    kit::set_text("FileBox", std::string(title) + "\n" + name + "\n" + rt::format(messages::specimen_count, specimens) +
                                 "\n" + rt::format(messages::landmark_count, landmarks));
}

bool vertical_requested() { return kit::value_of("VertButton") != 0; }

FormChoice form_choice(const State& s) {
    const double n = s.nmean.size() == 1 ? s.nmean(0) : std::nan("");
    return {static_cast<int>(s.meantype), n, &s.USERFORM};
}

void draw_sample(const rt::Matrix& sample, const char* title, const rt::Matrix& form, const char* form_symbol) {
    rt::cla();
    display::showshape(sample, "bo");
    rt::title(title);
    display::showshape(form, form_symbol);
    display::write_landmark_numbers(form);
}

}  // namespace quorvid
