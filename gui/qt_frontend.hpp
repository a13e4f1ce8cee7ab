#pragma once
// The front end of the desktop programs: Qt dialogs, mouse picks in the
// figure windows and the system clipboard.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

#include "gui/input_guard.hpp"
#include "gui/long_work_report.hpp"
#include "runtime/frontend.hpp"

class QMessageBox;

namespace gui {

class FigureWindow;
class WindowManager;

class QtFrontEnd : public rt::FrontEnd {
public:
    explicit QtFrontEnd(WindowManager& windows) : windows_(windows) {}

    std::optional<rt::FileChoice> uigetfile(const std::string& filter, const std::string& title) override;
    std::optional<rt::FileChoice> uiputfile(const std::string& filter, const std::string& title,
                                            rt::PutFileKind kind) override;
    void msgbox(const std::string& text, const std::string& title) override;
    void errordlg(const std::string& text, const std::string& title) override;
    std::string questdlg(const std::string& question, const std::string& title, const std::vector<std::string>& buttons,
                         const std::string& default_button) override;
    std::optional<std::vector<std::string>> inputdlg(const std::vector<std::string>& prompts, const std::string& title,
                                                     const std::vector<std::string>& defaults) override;
    std::optional<rt::Pick> ginput() override;
    void prompt(const std::string& text) override;
    void status(const std::string& text) override;
    void set_clipboard(const std::string& png_bytes, const std::string& svg_text) override;
    void bring_forward(double figure) override;
    void flush() override;
    void action_started() override;
    void action_ended(bool failed) override;
    void action_stopped(const std::string& note) override;

    // Long work keeps the windows painting, shows its progress in the status
    // line of the action's window once it has run for `progress_delay`
    // (kProgressDelay unless set), and stops when Escape is pressed in a
    // figure window.
    void work_started(const std::string& what, std::int64_t total) override;
    bool work_progress(std::int64_t done) override;
    void work_ended() override;
    void set_progress_delay(std::chrono::milliseconds delay) { work_.set_delay(delay); }
    // Long enough that a short loop flashes no text; short enough that work
    // which lasts (a large export) says so within its first second, the time
    // before its first report (rt::ReportedWork) included.
    static constexpr std::chrono::milliseconds kProgressDelay{400};

private:
    // Message boxes are watched while open: a window brought forward while
    // one is, or earlier in the action that showed it, comes forward (again)
    // when the last is answered.
    void watch(QMessageBox* box);

    WindowManager& windows_;
    QObject lifetime_;  // ends the connections made for this front end with it
    int open_boxes_ = 0;
    std::vector<QPointer<FigureWindow>> forward_in_action_;
    std::vector<QPointer<FigureWindow>> after_boxes_;
    InputGuard guard_;
    LongWorkReport work_{kProgressDelay};
};

// The chosen path split as the dialogs return it: the bare name, and the
// folder with its separator at the end.
rt::FileChoice split_choice(const std::string& path);

}  // namespace gui
