#pragma once
// What the programs ask of the user's screen: dialogs, mouse picks, the
// clipboard. Implemented twice: by the Qt front end (gui/) and by the scripted
// front end of the tests and playback (runtime/scripted_frontend.hpp).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct FileChoice {
    std::string name;    // bare file name
    std::string folder;  // ends with the folder separator
};

// What a save dialog chooses a file for: one to replace (the dialog asks
// before it names an existing file) or one to append to (no such question:
// appending keeps what the file holds).
enum class PutFileKind { replace, append };

struct Pick {
    double x = 0;  // data units of the current axes
    double y = 0;
    int button = 1;  // 1 left, 2 middle, 3 right
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // nullopt after Cancel.
    virtual std::optional<FileChoice> uigetfile(const std::string& filter, const std::string& title) = 0;
    virtual std::optional<FileChoice> uiputfile(const std::string& filter, const std::string& title,
                                                PutFileKind kind) = 0;

    // Message boxes do not block the action that opened them.
    virtual void msgbox(const std::string& text, const std::string& title) = 0;
    virtual void errordlg(const std::string& text, const std::string& title) = 0;
    // The chosen button's text; an empty text when the dialog was closed.
    virtual std::string questdlg(const std::string& question, const std::string& title,
                                 const std::vector<std::string>& buttons, const std::string& default_button) = 0;
    // One answer per prompt; nullopt after Cancel.
    virtual std::optional<std::vector<std::string>> inputdlg(const std::vector<std::string>& prompts,
                                                             const std::string& title,
                                                             const std::vector<std::string>& defaults) = 0;
    // One pick in the current axes; nullopt when the user cancelled (Escape).
    virtual std::optional<Pick> ginput() = 0;
    // What the program waits for the user to do (where to click, how to
    // finish or cancel), shown until another prompt, an empty one, or the
    // end of the action.
    virtual void prompt(const std::string& /*text*/) {}
    // What an action did or what the user does next, where no message box is
    // called for; shown in the status line as a message box's text is, until
    // an action ends without a note of its own.
    virtual void status(const std::string& /*text*/) {}

    // A picture on the clipboard, as PNG and SVG; an empty SVG is left out.
    virtual void set_clipboard(const std::string& png_bytes, const std::string& svg_text) = 0;

    // A window gets something to show (a window opened or shown again, a
    // text written into it): it comes forward, above the program's other
    // windows, and takes the input where the window system lets it. `figure`
    // is the window's graphics handle; one not shown yet comes forward when
    // it is.
    virtual void bring_forward(double /*figure*/) {}

    // Let the screen catch up (after the busy pointer was set, after drawing).
    virtual void flush() {}

    // The dispatcher's word that a user's action starts, and that it ended,
    // with an error that escaped it or not.
    virtual void action_started() {}
    virtual void action_ended(bool /*failed*/) {}
    // The user stopped the action's long work (rt::WorkStopped ended it);
    // `note` says so. Comes just before action_ended(false).
    virtual void action_stopped(const std::string& /*note*/) {}

    // Long work of an action (runtime/long_work.hpp), reported from the
    // action's thread while the work runs on the workers: what runs and how
    // many steps it has, then how many are done, several times a second. The
    // answer of work_progress is true when the user asked to stop. A wait
    // (for another program's write of a file) has no steps: total 0, and
    // done counts the seconds waited.
    virtual void work_started(const std::string& /*what*/, std::int64_t /*total*/) {}
    virtual bool work_progress(std::int64_t /*done*/) { return false; }
    virtual void work_ended() {}
};

// The front end in force; a scripted one with no answers queued by default.
FrontEnd& frontend();

// A prompt of the front end in force for as long as the object lives, on
// every path out of the wait (an error, a cancelled pick).
class ScopedPrompt {
public:
    explicit ScopedPrompt(const std::string& text);
    ~ScopedPrompt();
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;
    // Another text in its place.
    void say(const std::string& text);
};
// Installs a front end; returns the previous one.
std::unique_ptr<FrontEnd> set_frontend(std::unique_ptr<FrontEnd> fe);

}  // namespace rt
