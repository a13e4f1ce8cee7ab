#include "programs/common/figure_module.hpp"

#include <exception>
#include "display/refanglesetup.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"

namespace kit {

std::string placeholder_text(const std::string& callback) {
    std::string text = callback;
    for (char& c : text)
        if (c == '_') c = ' ';
    return text + " not implemented yet.";
}

rt::Handle open_window(const FigureModule& module) {
    const rt::Handle fig = rt::openfig(module.layout, "reuse");
    if (module.after_open) module.after_open(fig);
    if (module.set_colour) rt::set(fig, "Color", rt::get(rt::root_handle, "defaultUicontrolBackgroundColor"));
    rt::guidata(fig, rt::Value(rt::guihandles(fig)));
    if (module.ref_angle_setup) display::RefAngleSetup(rt::Value(1.0));
    return fig;
}

rt::List run_figure_module(const std::function<rt::Handle()>& start, int nargout, const rt::List& varargin) {
    if (varargin.empty()) {
        const rt::Handle fig = start();
        if (nargout >= 1) return {rt::List{rt::Value(fig)}};
        return {rt::List{}};
    }
    if (!varargin.front().is_text()) return {rt::List{}};

    const std::string name = varargin.front().text();
    const rt::List rest(varargin.begin() + 1, varargin.end());
    try {
        return {rt::feval(name, nargout, rest)};
    } catch (const std::exception& e) {
        rt::console().error(e.what());
        return {rt::List{}};
    }
}

}  // namespace kit
