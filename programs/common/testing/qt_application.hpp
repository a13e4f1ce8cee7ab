#pragma once
// The Qt application of a program's window tests (offscreen).
#include <QApplication>

namespace kit::testing {

// One application for the whole test run, never destroyed: Qt must not be
// torn down among the other static objects at exit.
inline QApplication& qt_application() {
    static int argc = 1;
    static char name[] = "program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kit::testing
