// The main loop with graphics of the desktop programs.
#include "gui/main_loop.hpp"

#include <QApplication>
#include <chrono>
#include <clocale>
#include <exception>
#include <memory>
#include <new>

#include "gui/qt_frontend.hpp"
#include "gui/window_manager.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/memory.hpp"

namespace rt {

int mclMainhg(int argc, char** argv, const FevalFn& figure_module, int /*flag*/, const RegistrationRecord& record) {
    make_cut_writes_fail();
    // Before the application starts its own threads: each takes an arena
    // that counts against the bound the analyses' threads are sized by.
    apply_allocator_settings();
    // A save waits for another program's write of its file until it ends or
    // the user stops the wait (Escape).
    write_lock_patience() = std::chrono::milliseconds::max();
    try {
        std::unique_ptr<QApplication> own_app;
        if (!QApplication::instance()) own_app = std::make_unique<QApplication>(argc, argv);
        // Qt takes the user's locale for the C library too; numbers in result files
        // and on tick labels are always written with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);

        gui::WindowManager windows;
        std::unique_ptr<FrontEnd> previous = set_frontend(std::make_unique<gui::QtFrontEnd>(windows));
        QObject::connect(&windows, &gui::WindowManager::all_closed, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);

        install_record(&record);
        bool out_of_memory = false;
        try {
            run_initializers(record);
            figure_module(0, {});
        } catch (const std::bad_alloc&) {
            // A start that ran out of memory is a start that failed, whatever
            // it opened before.
            say_start_out_of_memory();
            out_of_memory = true;
        } catch (const std::exception& e) {
            console().error(e.what());
        }
        // Without a window (a start-up that failed) there is nothing to run.
        const int status = !out_of_memory && windows.window_count() > 0 ? QApplication::exec() : 1;
        try {
            run_terminators(record);
        } catch (const std::exception& e) {
            console().error(e.what());
        }
        install_record(nullptr);
        set_frontend(std::move(previous));
        return status;
    } catch (const std::bad_alloc&) {
        // Before the program's own start: the application or its window
        // manager could not be made.
        say_start_out_of_memory();
        return 1;
    }
}

}  // namespace rt
