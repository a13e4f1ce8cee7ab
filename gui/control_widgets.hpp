#pragma once
// The widget of a uicontrol: made for its style, kept in step with the
// object, and turning what the user does into the control's value and
// callback (through the dispatch of the runtime).
#include <QWidget>

#include "graphics/objects.hpp"

namespace gui {

// A new widget for the control, a child of parent; its objectName is the tag.
QWidget* make_control_widget(rt::Handle control, QWidget* parent);

// Brings the widget in line with the object: text, items, value, enable,
// visibility, tooltip, font and geometry (parent_height: the figure's height,
// as Positions count from the bottom).
void sync_control_widget(QWidget* widget, const rt::ControlObject& control, double parent_height);

// The handle a widget made here stands for (0 for other widgets).
rt::Handle control_handle(const QWidget* widget);
// Whether the widget is of the kind the control needs now (a control whose
// style changed, or an edit box that became multi-line, needs another one).
bool widget_fits(const QWidget* widget, const rt::ControlObject& control);

// The geometry of a Position [left bottom width height] (pixels from the
// bottom left) in a parent of this height (pixels from the top left).
QRect widget_rect(const rt::Rect& position, double parent_height);

}  // namespace gui
