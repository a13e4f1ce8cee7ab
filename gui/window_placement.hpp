#pragma once
// Where a program's next window opens: on the screen's free area, clear of
// what the user works with in the windows already open (their title and menu
// bars, controls and status lines), beside them where the screen has room.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace gui {

// A part of an open window that the new one should leave uncovered; covering
// one pixel of it costs `weight`.
struct KeepClear {
    QRect rect;
    int weight = 1;
};

// The top left of a frame of size `frame` inside `free`: the place that covers
// the least of `keep_clear` (weighted), then the least of the open windows'
// frames `open`, then the highest, then the leftmost. A frame larger than
// `free` starts at its top left.
QPoint place_window(QSize frame, const QRect& free, const std::vector<KeepClear>& keep_clear,
                    const std::vector<QRect>& open);

}  // namespace gui
