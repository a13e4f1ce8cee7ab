#pragma once
// The front end of the tests and of playback: dialogs answer from queues
// filled beforehand, and everything shown is recorded. A dialog with nothing
// queued throws rt::Error (the action ends there; playback reports it).
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/frontend.hpp"

namespace rt {

struct ShownDialog {
    std::string kind;  // "msgbox", "errordlg", "questdlg", "inputdlg", "uigetfile", "uiputfile", "ginput"
    std::string title;
    std::string text;  // the message, the question, the prompts joined by "\n", the filter
    // A save dialog's purpose (uiputfile only).
    PutFileKind put_kind = PutFileKind::replace;
};

class ScriptedFrontEnd : public FrontEnd {
public:
    // Answers, used in the order queued, each by the next dialog of its kind.
    // A file answer serves uigetfile and uiputfile alike; nullopt is Cancel.
    // Relative paths resolve against the base folder (the current folder
    // when the front end was made, unless set).
    void queue_file(const std::string& path);
    void queue_cancel();
    // One text per prompt; prompts beyond the texts given keep their defaults.
    void queue_answer(const std::vector<std::string>& texts);
    void queue_answer_cancel();
    // questdlg: one of the offered buttons (another throws), or "" for the
    // dialog closed without a button.
    void queue_button(const std::string& text);
    void queue_pick(double x, double y, int button = 1);
    void queue_pick_cancel();

    void set_base_folder(const std::filesystem::path& folder) { base_ = folder; }

    // Every prompt shown, in order, empty ones included.
    const std::vector<std::string>& prompts() const { return prompts_; }
    // Every status note, in order.
    const std::vector<std::string>& statuses() const { return statuses_; }
    // Every window brought forward, in order.
    const std::vector<double>& brought_forward() const { return brought_forward_; }

    // Every dialog shown, in order (answered or not).
    const std::vector<ShownDialog>& shown() const { return shown_; }
    void clear_shown() { shown_.clear(); }
    // Called for every message box and error dialog as it is shown, and for
    // every status note (kind "status", not among shown()).
    void on_message(std::function<void(const ShownDialog&)> f) { on_message_ = std::move(f); }

    const std::string& clipboard_png() const { return clip_png_; }
    const std::string& clipboard_svg() const { return clip_svg_; }

    // Answers still queued (a script that queued more than was asked).
    std::size_t pending() const;
    // Drops them (an action that ended before its dialog).
    void clear_pending();

    // FrontEnd
    std::optional<FileChoice> uigetfile(const std::string& filter, const std::string& title) override;
    std::optional<FileChoice> uiputfile(const std::string& filter, const std::string& title, PutFileKind kind) override;
    void msgbox(const std::string& text, const std::string& title) override;
    void errordlg(const std::string& text, const std::string& title) override;
    std::string questdlg(const std::string& question, const std::string& title, const std::vector<std::string>& buttons,
                         const std::string& default_button) override;
    std::optional<std::vector<std::string>> inputdlg(const std::vector<std::string>& prompts, const std::string& title,
                                                     const std::vector<std::string>& defaults) override;
    std::optional<Pick> ginput() override;
    void prompt(const std::string& text) override { prompts_.push_back(text); }
    void status(const std::string& text) override;
    void set_clipboard(const std::string& png_bytes, const std::string& svg_text) override;
    void bring_forward(double figure) override { brought_forward_.push_back(figure); }

private:
    std::optional<FileChoice> next_file(const std::string& kind, const std::string& filter, const std::string& title);

    std::filesystem::path base_ = std::filesystem::current_path();
    std::deque<std::optional<std::string>> files_;
    std::deque<std::optional<std::vector<std::string>>> answers_;
    std::deque<std::string> buttons_;
    std::deque<std::optional<Pick>> picks_;
    std::vector<ShownDialog> shown_;
    std::vector<std::string> prompts_;
    std::vector<std::string> statuses_;
    std::vector<double> brought_forward_;
    std::function<void(const ShownDialog&)> on_message_;
    std::string clip_png_, clip_svg_;
};

// The installed front end as a ScriptedFrontEnd; throws rt::Error when
// another front end is installed.
ScriptedFrontEnd& scripted_frontend();

}  // namespace rt
