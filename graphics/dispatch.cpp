#include "graphics/dispatch.hpp"

#include <exception>
#include <new>
#include <string>

#include "graphics/figures.hpp"
#include "graphics/layout/openfig.hpp"
#include "graphics/objects.hpp"
#include "graphics/properties.hpp"
#include "runtime/callback_parser.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"
#include "runtime/memory.hpp"

namespace rt {

namespace {

bool g_running = false;

class RunningGuard {
public:
    RunningGuard() { g_running = true; }
    ~RunningGuard() { g_running = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

Value special_value(Special s, Handle object) {
    switch (s) {
        case Special::Gca:
            return Value(gca());
        case Special::Gcf:
            return Value(gcf());
        case Special::Gcbo:
            return object != 0 ? Value(object) : Value(Matrix(0, 0));
        case Special::GuidataGcbo:
            return object != 0 ? guidata(object) : Value(Matrix(0, 0));
        case Special::None:
            break;
    }
    return Value();
}

bool enabled(Handle h) {
    const GraphicsStore& g = graphics();
    switch (g.type(h)) {
        case ObjectType::UiControl:
            return g.control(h).enable == "on";
        case ObjectType::UiMenu:
            return g.menu(h).enabled;
        default:
            return true;
    }
}

// Read in place: a copy could run out of memory before the action's trap.
const std::string& callback_of(Handle h) {
    static const std::string none;
    const GraphicsStore& g = graphics();
    switch (g.type(h)) {
        case ObjectType::UiControl:
            return g.control(h).callback;
        case ObjectType::UiMenu:
            return g.menu(h).callback;
        default:
            return none;
    }
}

}  // namespace

bool action_running() { return g_running; }

void restore_pointer(Handle figure) noexcept {
    GraphicsStore& g = graphics();
    try {
        if (!g.valid(figure) || g.type(figure) != ObjectType::Figure || g.figure(figure).pointer != Pointer::Watch)
            return;
        g.mutable_as<FigureObject>(figure).pointer = Pointer::Arrow;
    } catch (...) {
        return;
    }
    g.notify_changed_quietly(figure, "Pointer");
}

void restore_pointers() noexcept {
    // The root's children are the figures: read in place, nothing allocated.
    for (const Handle f : graphics().children(root_handle)) restore_pointer(f);
}

DispatchResult run_callback_text(const std::string& text, Handle object) {
    if (g_running) return DispatchResult::Ignored;
    RunningGuard running;
    frontend().action_started();
    DispatchResult result = DispatchResult::Ran;
    std::string stopped;
    try {
        // Memory running out leaves every window as it was before the action.
        GraphicsTransaction transaction;
        try {
            CallbackCall call = parse_callback(text);
            CallbackScope scope(object);
            List args;
            args.reserve(call.args.size());
            for (const CallbackArg& a : call.args)
                args.push_back(a.is_special() ? special_value(a.special, object) : a.value);
            feval(call.name, 0, args);
        } catch (const std::bad_alloc&) {
            transaction.rollback();
            throw;
        }
    } catch (const WorkStopped& e) {
        // The user asked for it: nothing on the console, the front end says so.
        result = DispatchResult::Stopped;
        try {
            stopped = e.what();
        } catch (...) {
        }
    } catch (const std::bad_alloc& caught) {
        result = DispatchResult::Failed;
        try {
            const std::string said = errors::not_enough_memory(caught, errors::unnamed_work);
            frontend().msgbox(said, "");
            console().error(said);
        } catch (...) {
        }
    } catch (const std::exception& e) {
        console().error(e.what());
        result = DispatchResult::Failed;
    } catch (...) {
        // Nothing may escape into the event loop, and the pointer must come back.
        console().error("Unknown error.");
        result = DispatchResult::Failed;
    }
    // The window comes back on every path, memory running out in the front
    // end's own steps included: nothing may leave into the event loop, and
    // the front end must hear that the action ended.
    restore_pointers();
    try {
        frontend().flush();
        if (result == DispatchResult::Stopped) frontend().action_stopped(stopped);
    } catch (...) {
    }
    try {
        frontend().action_ended(result == DispatchResult::Failed);
    } catch (...) {
    }
    // Once the window shows the outcome: the memory the action took and
    // freed goes back to the system, for other programs and, under a limit
    // of address space, for the next action.
    give_back_after_action(result == DispatchResult::Failed);
    return result;
}

DispatchResult run_callback(Handle object) {
    if (g_running || !graphics().valid(object) || !enabled(object)) return DispatchResult::Ignored;
    // The text is parsed before the call starts, so the action may change
    // or delete the object that holds it.
    const std::string& cb = callback_of(object);
    if (cb.empty()) return DispatchResult::Ignored;
    return run_callback_text(cb, object);
}

DispatchResult user_sets_control(Handle h, const Value& value) {
    if (g_running) return DispatchResult::Ignored;
    const ControlObject& c = graphics().control(h);
    if (c.enable != "on") return DispatchResult::Ignored;
    switch (c.style) {
        case ControlStyle::Edit:
            if (value.is_none()) throw Error("An edit box needs the text typed into it.");
            set(h, "String", value);
            break;
        case ControlStyle::CheckBox:
        case ControlStyle::ToggleButton:
        case ControlStyle::RadioButton:
            if (value.is_none())
                set(h, "Value", Value(c.value == c.max ? c.min : c.max));
            else
                set(h, "Value", value);
            break;
        case ControlStyle::PopupMenu:
        case ControlStyle::ListBox: {
            double v = value.scalar();
            // Only an item the control shows can be chosen.
            if (v != static_cast<double>(static_cast<long long>(v)) || v < 1 ||
                v > static_cast<double>(c.string.size()))
                throw Error("No such item in the list.");
            set(h, "Value", value);
            break;
        }
        case ControlStyle::PushButton:
            break;
        case ControlStyle::Text:
        case ControlStyle::Frame:
            throw Error("A static text cannot be changed by the user.");
    }
    return run_callback(h);
}

}  // namespace rt
