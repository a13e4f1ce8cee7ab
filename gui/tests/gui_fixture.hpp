#pragma once
// A window opened from the test layout GuiProbe.json with the Qt front end in
// force. Its callbacks call `probe(WHAT)`, which records WHAT and, for a few
// values, acts like a program would.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "gui/figure_window.hpp"
#include "gui/qt_frontend.hpp"
#include "gui/window_manager.hpp"
#include "runtime/calls.hpp"
#include "runtime/frontend.hpp"
#include "runtime/tests/source_paths.hpp"

namespace guitest {

// The application of the test run: made on first use, destroyed by the
// test environment after the last test (not by static destruction, which
// would run after Qt's own statics are gone).
QApplication& app();

// Lets the event loop run pending work (deferred shows, menu builds, paints).
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class GuiProbe : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        rt::graphics().reset();
        rt::set_figures_folder(SHAPES_TEST_DATA);
        calls.clear();
        on_probe = nullptr;
        record = std::make_unique<rt::OwnedRecord>(std::vector<rt::FunctionEntry>{
            rt::FunctionEntry{"probe",
                              [this](int, const rt::List& args) {
                                  const std::string what = args.empty() ? "" : args[0].text();
                                  calls.push_back(what);
                                  if (on_probe) on_probe(what);
                                  return rt::List{};
                              },
                              1, 0}});
        rt::install_record(&record->record());
        windows = std::make_unique<gui::WindowManager>();
        previous = rt::set_frontend(std::make_unique<gui::QtFrontEnd>(*windows));
        fig = rt::openfig("GuiProbe", "reuse");
        settle();
        window = windows->window(fig);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        rt::set_frontend(std::move(previous));
        windows.reset();
        rt::graphics().reset();
        rt::install_record(nullptr);
        rt::set_figures_folder({});
        settle();
    }

    template <class W>
    W* find(const char* tag) const {
        W* w = window->findChild<W*>(tag);
        EXPECT_NE(w, nullptr) << tag;
        return w;
    }

    std::vector<std::string> calls;
    std::function<void(const std::string&)> on_probe;
    std::unique_ptr<rt::OwnedRecord> record;
    std::unique_ptr<gui::WindowManager> windows;
    std::unique_ptr<rt::FrontEnd> previous;
    rt::Handle fig = 0;
    gui::FigureWindow* window = nullptr;
};

}  // namespace guitest
