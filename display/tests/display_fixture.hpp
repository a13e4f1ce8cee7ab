/*
 * Gives each test a headless window: SetUp empties the graphics store, swaps in a scripted front
 * end and opens one figure with axes, and TearDown undoes these steps in reverse. No test sees
 * another's objects, queued answers or front end. Helpers make tagged controls that the displays
 * read, and list the axes' children by type.
 */
#pragma once
// A fresh headless window for every test: an empty graphics store, a scripted
// front end, one figure with axes, and helpers to read back what was drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "runtime/console.hpp"
#include "runtime/frontend.hpp"
#include "runtime/scripted_frontend.hpp"

namespace display::testing {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::graphics().reset();
        // set_frontend hands back the front end it replaces, and TearDown puts that one back.
        previous_ = rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fig_ = rt::figure();
        ax_ = rt::gca();
        rt::console().start_capture();
    }
    void TearDown() override {
        rt::console().stop_capture();
        rt::set_frontend(std::move(previous_));
        rt::graphics().reset();
    }

    rt::ScriptedFrontEnd& fe() { return rt::scripted_frontend(); }

    // A control of the window, as a layout file would give it.
    rt::Handle control(rt::ControlStyle style, const std::string& tag, const rt::PropertyList& more = {}) {
        const rt::Handle h = rt::uicontrol(fig_, style, {{"Tag", tag}});
        if (!more.empty()) rt::set(h, more);
        // Makes ax_ the current axes again after the control is made, so drawing that follows goes
        // to the test's axes.
        rt::axes(ax_);
        return h;
    }
    void angle_box(const std::string& text) { control(rt::ControlStyle::Edit, "RefAngleBox", {{"String", text}}); }
    void rotate_toggle(double on) { control(rt::ControlStyle::ToggleButton, "RotateRequest", {{"Value", on}}); }
    void number_button(double on) { control(rt::ControlStyle::CheckBox, "NumberButton", {{"Value", on}}); }

    // Children of the axes in creation order.
    std::vector<rt::Handle> children(rt::ObjectType t) const {
        std::vector<rt::Handle> out;
        // Filters the axes' children by object type, keeping the order the store holds them in.
        for (const rt::Handle h : rt::graphics().object(ax_).children)
            if (rt::graphics().type(h) == t) out.push_back(h);
        return out;
    }
    std::vector<const rt::LineObject*> lines() const {
        std::vector<const rt::LineObject*> out;
        for (const rt::Handle h : children(rt::ObjectType::Line)) out.push_back(&rt::graphics().line(h));
        return out;
    }
    std::vector<const rt::TextObject*> texts() const {
        std::vector<const rt::TextObject*> out;
        for (const rt::Handle h : children(rt::ObjectType::Text)) out.push_back(&rt::graphics().text(h));
        return out;
    }
    std::size_t count(rt::ObjectType t) const { return children(t).size(); }
    std::size_t message_boxes() {
        std::size_t n = 0;
        // A true comparison adds 1, so n counts only the shown dialogs whose kind is "msgbox".
        for (const auto& d : fe().shown()) n += d.kind == "msgbox";
        return n;
    }

    rt::Handle fig_ = 0;
    rt::Handle ax_ = 0;

private:
    // Owns the replaced front end from SetUp until TearDown restores it.
    std::unique_ptr<rt::FrontEnd> previous_;
};

}  // namespace display::testing
