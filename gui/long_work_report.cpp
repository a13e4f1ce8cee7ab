/*
 * Reports long work in a window's status line: start saves the line's text and starts the clock,
 * progress shows changed text once the delay has passed, and end restores the saved text.
 */
#include "gui/long_work_report.hpp"

#include "gui/figure_window.hpp"
#include "runtime/long_work.hpp"

namespace gui {

void LongWorkReport::start(FigureWindow* window, const std::string& what, std::int64_t total) {
    window_ = window;
    what_ = what;
    total_ = total;
    shown_.clear();
    before_ = window ? window->status_text() : QString();
    clock_.start();
}

void LongWorkReport::progress(std::int64_t done) {
    // A window destroyed meanwhile reads as null through QPointer, so nothing is shown.
    if (!window_ || clock_.elapsed() < delay_.count()) return;
    const QString text = QString::fromStdString(rt::progress_text(what_, done, total_));
    if (text == shown_) return;
    window_->show_status(text);
    shown_ = text;
}

void LongWorkReport::end() {
    // A report made meanwhile (it replaced the progress) stays.
    if (window_ && !shown_.isEmpty() && window_->status_text() == shown_) window_->show_status(before_);
    window_ = nullptr;
    shown_.clear();
}

}  // namespace gui
