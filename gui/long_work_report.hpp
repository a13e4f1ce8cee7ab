#pragma once
// Long work of an action in the status line of the action's window:
// "<what>: <done> of <total>", shown once the work has run for a while (a
// short loop does not flash a text), and the line's earlier text back when
// the work ends.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <string>

namespace gui {

class FigureWindow;

class LongWorkReport {
public:
    explicit LongWorkReport(std::chrono::milliseconds delay) : delay_(delay) {}

    void set_delay(std::chrono::milliseconds delay) { delay_ = delay; }

    // window may be null (work outside any window): nothing is shown.
    void start(FigureWindow* window, const std::string& what, std::int64_t total);
    void progress(std::int64_t done);
    void end();

private:
    std::chrono::milliseconds delay_;
    QPointer<FigureWindow> window_;
    std::string what_;
    std::int64_t total_ = 0;
    QElapsedTimer clock_;
    QString before_;  // the status line when the work started
    QString shown_;   // the last progress text shown, empty before the first
};

}  // namespace gui
