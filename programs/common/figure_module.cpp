/*
 * Starts and dispatches a window's figure module. open_window runs the start-up steps in a fixed
 * order, and the handle structure is stored last, once the colour and the after_open steps are
 * done. run_figure_module either calls `start` or passes a named call to feval with the other
 * inputs. A failed call gives empty outputs, and its text goes to the console. Only the user's
 * stop goes on to the caller.
 */
#include "programs/common/figure_module.hpp"

#include <exception>
#include <new>

#include "display/refanglesetup.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "programs/common/switchyard.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/long_work.hpp"

namespace kit {

const std::vector<std::string>& shared_placeholder_callbacks() {
    // Built on the first call and shared by reference after that; the order must match the local
    // tables that index into it.
    static const std::vector<std::string> names = {
        "axes1_ButtondownFcn",   "pushbutton4_Callback",  "pushbutton5_Callback",  "ScaleBox_Callback",
        "ExclusionBox_Callback", "FiveBox_Callback",      "alphabox_Callback",     "pushbutton1_Callback",
        "pushbutton2_Callback",  "pushbutton3_Callback",  "edit2_Callback",        "edit3_Callback",
        "edit4_Callback",        "edit5_Callback",        "pushbutton6_Callback",  "pushbutton7_Callback",
        "edit6_Callback",        "pushbutton8_Callback",  "edit7_Callback",        "pushbutton9_Callback",
        "VarianceBox_Callback",  "listbox1_Callback",     "pushbutton10_Callback", "pushbutton11_Callback",
        "pushbutton12_Callback", "pushbutton13_Callback", "pushbutton14_Callback", "pushbutton15_Callback",
        "BaseBox1_Callback",     "BaseBox2_Callback",     "pushbutton16_Callback", "pushbutton17_Callback",
        "RangeBox_Callback",     "PCALabel_Callback",     "pushbutton21_Callback", "pushbutton22_Callback",
        "pushbutton23_Callback", "edit12_Callback",       "listbox2_Callback",
    };
    return names;
}

std::string placeholder_text(const std::string& callback) {
    std::string text = callback;
    // "edit2_Callback" becomes "edit2 Callback not implemented yet.".
    for (char& c : text)
        if (c == '_') c = ' ';
    return text + " not implemented yet.";
}

rt::Handle open_window(const FigureModule& module) {
    const rt::Handle fig = rt::openfig(module.layout, "reuse");
    if (module.after_open) module.after_open(fig);
    if (module.set_colour) rt::set(fig, "Color", rt::get(rt::root_handle, "defaultUicontrolBackgroundColor"));
    // The handles are gathered only after after_open and the colour step, and stored on the window
    // for the callbacks that follow.
    rt::guidata(fig, rt::Value(rt::guihandles(fig)));
    if (module.ref_angle_setup) display::RefAngleSetup(rt::Value(1.0));
    return fig;
}

rt::List run_figure_module(const std::function<rt::Handle()>& start, int nargout, const rt::List& varargin) {
    if (varargin.empty()) {
        const rt::Handle fig = start();
        // The window is returned only when an output is asked for; otherwise the output list is
        // empty.
        if (nargout >= 1) return {rt::List{rt::Value(fig)}};
        return {rt::List{}};
    }
    // A first input that is not text does nothing and gives no outputs.
    if (!varargin.front().is_text()) return {rt::List{}};

    const std::string name = varargin.front().text();
    // The name is dropped, so the called function gets only the remaining inputs.
    const rt::List rest(varargin.begin() + 1, varargin.end());
    try {
        // Memory running out leaves the windows as they were.
        return undone_when_out_of_memory([&]() -> rt::List { return {rt::feval(name, nargout, rest)}; });
    } catch (const rt::WorkStopped&) {
        // This handler comes first, so a stop is rethrown before the handlers below can catch it.
        throw;  // the user's stop, no error: the dispatcher ends the action quietly
    } catch (const std::bad_alloc& caught) {
        // bad_alloc is a std::exception, so it must be caught before the general handler to get
        // the out-of-memory text.
        rt::console().error(tell_out_of_memory(caught, nullptr));
        return {rt::List{}};
    } catch (const std::exception& e) {
        rt::console().error(e.what());
        return {rt::List{}};
    }
}

}  // namespace kit
