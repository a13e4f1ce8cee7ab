#pragma once
// A switchyard's view of its window: controls and menu items found by their
// tag in any open window, message boxes and the busy pointer. A tag that
// names no object reads as an empty text or a value of 0 and takes no change,
// as findobj's empty result does. A tag is a constant generated from the
// program's layout files (tag.hpp), so that happens only when a window has
// been closed.
#include <cstddef>
#include <string>

#include "graphics/types.hpp"
#include "programs/common/tag.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// The handle of the first object with the tag, 0 when there is none.
rt::Handle find(Tag tag);

// "String" of a control, its lines joined by line breaks.
std::string text_of(Tag tag);
// str2num of the control's "String": empty when it is not a list of numbers.
rt::Matrix numbers_of(Tag tag);
// The single number in the control's "String"; the runtime's error when the
// text does not hold exactly one number.
double number_of(Tag tag);
// A landmark number from the control's "String": NaN, which names no
// landmark, when the text is not exactly one number, so that only a display
// that registers on that landmark fails on it.
double landmark_of(Tag tag);
// "Value" of a control (check box state, popup item).
double value_of(Tag tag);

// "String" of a control; line breaks in the text start new lines.
void set_text(Tag tag, const std::string& text);
// "Enable" "on" or "off".
void set_enable(Tag tag, bool on);
// "Enable" of every control of the group.
template <std::size_t N>
void set_enable(const ControlGroup<N>& group, bool on) {
    for (const Tag tag : group.tags) set_enable(tag, on);
}
// "Checked" of a menu item.
void set_checked(Tag tag, bool on);
// "Label" of a menu item.
void set_label(Tag tag, const std::string& label);
// "Value" of a control (check box state, radio button, popup item).
void set_value(Tag tag, double value);

// Every control and menu item of the program's windows back to the Enable
// it had at start (its layout file's): what Clear leaves, since whatever
// needs a loaded sample is off until one is loaded again.
void restore_start_enables();

// Empties every axes of the window the action came from (the current
// figure when no control started it), the current axes staying current: a
// new sample leaves nothing on screen that belongs to another.
void clear_picture();

// A message box; an empty title gives a box without a title.
void message(const std::string& text, const std::string& title = "");

// The busy pointer on the current figure while an action computes; the arrow
// comes back on every path out of the action (rt::restore_pointer: nothing
// leaves the destructor, memory running out included).
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    rt::Handle figure_;
};

}  // namespace kit
