/*
 * Reads and sets the properties of controls and menu items found by tag, clears a window's axes,
 * shows message boxes and sets the busy pointer. Every accessor goes through find. When find
 * returns 0, a read gives an empty text or 0 and a set does nothing. clear_picture and BusyPointer
 * work on figures instead, and both put the earlier state back afterwards.
 */
#include "programs/common/window.hpp"

#include <limits>

#include "graphics/dispatch.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/layout_engine.hpp"
#include "programs/common/guards.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"
#include "runtime/value.hpp"

namespace kit {

rt::Handle find(Tag tag) { return rt::find_tag(tag.name()); }

std::string text_of(Tag tag) {
    const rt::Handle h = find(tag);
    // A missing control reads as an empty string, so numbers_of gives str2num of an empty text.
    return h ? rt::get_text(h, "String") : std::string();
}

rt::Matrix numbers_of(Tag tag) { return rt::str2num(text_of(tag)); }

double number_of(Tag tag) { return scalar_value(numbers_of(tag)); }

double landmark_of(Tag tag) {
    const rt::Matrix v = numbers_of(tag);
    // For example, "3 4" gives two elements and so NaN, and so does an empty or non-numeric text.
    return v.size() == 1 ? v(0) : std::numeric_limits<double>::quiet_NaN();
}

double value_of(Tag tag) {
    const rt::Handle h = find(tag);
    return h ? rt::get_number(h, "Value") : 0.0;
}

void set_text(Tag tag, const std::string& text) {
    if (const rt::Handle h = find(tag)) rt::set(h, "String", rt::Value(text));
}

void set_enable(Tag tag, bool on) {
    if (const rt::Handle h = find(tag)) rt::set(h, "Enable", rt::Value(on ? "on" : "off"));
}

void set_checked(Tag tag, bool on) {
    if (const rt::Handle h = find(tag)) rt::set(h, "Checked", rt::Value(on ? "on" : "off"));
}

void set_label(Tag tag, const std::string& label) {
    if (const rt::Handle h = find(tag)) rt::set(h, "Label", rt::Value(label));
}

void set_value(Tag tag, double value) {
    if (const rt::Handle h = find(tag)) rt::set(h, "Value", rt::Value(value));
}

void restore_start_enables() {
    for (const rt::Handle f : rt::graphics().figures()) rt::layout::restore_start_enables(f);
}

void clear_picture() {
    const rt::Handle from = rt::gcbf();
    const rt::Handle before = rt::current_figure();
    // The callback's figure is used while it still exists; otherwise the current figure. 0 means
    // no figure is open.
    const rt::Handle fig = from != 0 && rt::ishandle(from) ? from : before;
    if (fig == 0) return;
    // This is taken before the loop, because cla makes each axes it clears current.
    const rt::Handle current = before != 0 ? rt::graphics().figure(before).current_axes : 0;
    // cla makes the axes it clears current.
    for (const rt::Handle a : rt::findobj(fig, {{"Type", rt::Value("axes")}})) rt::cla(a);
    // The axes remembered before the loop come back if they still exist; otherwise the earlier
    // figure.
    if (current != 0 && rt::ishandle(current))
        rt::axes(current);
    else if (before != 0 && rt::ishandle(before))
        rt::figure(before);
}

void message(const std::string& text, const std::string& title) { rt::frontend().msgbox(text, title); }

BusyPointer::BusyPointer() : figure_(rt::gcf()) {
    // The flush makes the watch pointer show before the computation starts.
    rt::set(figure_, "Pointer", rt::Value("watch"));
    rt::frontend().flush();
}

BusyPointer::~BusyPointer() { rt::restore_pointer(figure_); }

}  // namespace kit
