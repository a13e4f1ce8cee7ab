/*
 * Stands in for the user with four FIFO queues of answers: file dialogs, input dialogs, question
 * buttons and mouse picks. Each dialog method first appends a ShownDialog to shown_, then pops the
 * front of its queue, and throws rt::Error through nothing_queued when that queue is empty.
 * Message boxes, error dialogs and status notes take no answer and go to the on_message_ callback
 * when one is set.
 */
#include "runtime/scripted_frontend.hpp"

#include "runtime/error.hpp"

namespace rt {

namespace {

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    // Separators go only between entries, so {"a","b"} gives "a\nb" and an empty list gives "".
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "\n" : "") + v[i];
    return out;
}

[[noreturn]] void nothing_queued(const std::string& what, const std::string& title) {
    throw Error("No answer queued for the " + what + " \"" + title + "\".");
}

}  // namespace

void ScriptedFrontEnd::queue_file(const std::string& path) { files_.emplace_back(path); }
// The nullopt entry is what next_file returns as Cancel.
void ScriptedFrontEnd::queue_cancel() { files_.emplace_back(std::nullopt); }
void ScriptedFrontEnd::queue_answer(const std::vector<std::string>& texts) { answers_.emplace_back(texts); }
void ScriptedFrontEnd::queue_answer_cancel() { answers_.emplace_back(std::nullopt); }
void ScriptedFrontEnd::queue_button(const std::string& text) { buttons_.push_back(text); }
void ScriptedFrontEnd::queue_pick(double x, double y, int button) { picks_.emplace_back(Pick{x, y, button}); }
void ScriptedFrontEnd::queue_pick_cancel() { picks_.emplace_back(std::nullopt); }

// All four queues are counted together, so a leftover answer of any kind makes this nonzero.
std::size_t ScriptedFrontEnd::pending() const {
    return files_.size() + answers_.size() + buttons_.size() + picks_.size();
}

void ScriptedFrontEnd::clear_pending() {
    files_.clear();
    answers_.clear();
    buttons_.clear();
    picks_.clear();
}

std::optional<FileChoice> ScriptedFrontEnd::next_file(const std::string& kind, const std::string& filter,
                                                      const std::string& title) {
    // The dialog is recorded before the queue is checked, so shown() lists it even when the call
    // throws.
    shown_.push_back({kind, title, filter});
    if (files_.empty()) nothing_queued("file dialog", title);
    std::optional<std::string> path = files_.front();
    files_.pop_front();
    if (!path) return std::nullopt;
    std::filesystem::path p(*path);
    // A relative answer joins base_, and lexically_normal folds . and .. without touching the
    // disk: with base /work, "out/../a.txt" becomes /work/a.txt.
    if (p.is_relative()) p = base_ / p;
    p = p.lexically_normal();
    FileChoice c;
    c.name = p.filename().string();
    std::string folder = p.parent_path().string();
    // The folder keeps a trailing '/': /work/a.txt gives folder "/work/" and name "a.txt", and for
    // /a.txt the parent "/" is left as it is.
    if (folder.empty() || folder.back() != '/') folder += '/';
    c.folder = folder;
    return c;
}

std::optional<FileChoice> ScriptedFrontEnd::uigetfile(const std::string& filter, const std::string& title) {
    return next_file("uigetfile", filter, title);
}

std::optional<FileChoice> ScriptedFrontEnd::uiputfile(const std::string& filter, const std::string& title,
                                                      PutFileKind kind) {
    std::optional<FileChoice> c = next_file("uiputfile", filter, title);
    // next_file has just pushed this dialog's record, so back() is that record; when next_file
    // throws, this line is not reached.
    shown_.back().put_kind = kind;
    return c;
}

void ScriptedFrontEnd::msgbox(const std::string& text, const std::string& title) {
    shown_.push_back({"msgbox", title, text});
    if (on_message_) on_message_(shown_.back());
}

void ScriptedFrontEnd::status(const std::string& text) {
    statuses_.push_back(text);
    // Status notes are kept apart from shown_, so the callback gets a temporary record of kind
    // "status" with an empty title.
    if (on_message_) on_message_({"status", "", text});
}

void ScriptedFrontEnd::errordlg(const std::string& text, const std::string& title) {
    shown_.push_back({"errordlg", title, text});
    if (on_message_) on_message_(shown_.back());
}

std::string ScriptedFrontEnd::questdlg(const std::string& question, const std::string& title,
                                       const std::vector<std::string>& buttons, const std::string&) {
    shown_.push_back({"questdlg", title, question});
    if (buttons_.empty()) nothing_queued("question", title);
    std::string b = buttons_.front();
    buttons_.pop_front();
    // An empty queued answer is returned without checking the offered buttons.
    if (b.empty()) return b;  // the dialog closed without a button
    for (const auto& offered : buttons)
        if (offered == b) return b;
    // The button was already popped, so a wrong one is used up even though the call throws.
    throw Error("The question \"" + title + "\" has no button \"" + b + "\".");
}

std::optional<std::vector<std::string>> ScriptedFrontEnd::inputdlg(const std::vector<std::string>& prompts,
                                                                   const std::string& title,
                                                                   const std::vector<std::string>& defaults) {
    shown_.push_back({"inputdlg", title, joined(prompts)});
    if (answers_.empty()) nothing_queued("input dialog", title);
    auto a = answers_.front();
    answers_.pop_front();
    if (!a) return std::nullopt;
    // Each prompt takes the queued text at its index, else the default there, else "": prompts
    // {a,b,c}, answer {"1"} and defaults {"x","y"} give {"1","y",""}. Texts beyond the prompts are
    // dropped.
    std::vector<std::string> out(prompts.size());
    for (std::size_t i = 0; i < prompts.size(); ++i)
        out[i] = i < a->size() ? (*a)[i] : (i < defaults.size() ? defaults[i] : std::string());
    return out;
}

std::optional<Pick> ScriptedFrontEnd::ginput() {
    shown_.push_back({"ginput", "", ""});
    if (picks_.empty()) nothing_queued("mouse pick", "ginput");
    auto p = picks_.front();
    picks_.pop_front();
    // A queued cancel comes back as nullopt.
    return p;
}

void ScriptedFrontEnd::set_clipboard(const std::string& png_bytes, const std::string& svg_text) {
    clip_png_ = png_bytes;
    clip_svg_ = svg_text;
}

ScriptedFrontEnd& scripted_frontend() {
    // dynamic_cast gives null when another kind of front end is installed, and that case becomes
    // rt::Error.
    auto* s = dynamic_cast<ScriptedFrontEnd*>(&frontend());
    if (!s) throw Error("The scripted front end is not installed.");
    return *s;
}

}  // namespace rt
