/*
 * Keeps one QApplication for the whole test run: app() builds it on first call, and a gtest
 * environment registered at start-up deletes it after the last test.
 */
#include "gui/tests/gui_fixture.hpp"

namespace guitest {

namespace {

// QApplication keeps references to argc and argv, so they are statics that outlive it.
int g_argc = 1;
char g_name[] = "gui_tests";
char* g_argv[] = {g_name, nullptr};
QApplication* g_app = nullptr;

class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete g_app;
        g_app = nullptr;
    }
};

const bool registered = (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

}  // namespace

QApplication& app() {
    (void)registered;
    if (!g_app) g_app = new QApplication(g_argc, g_argv);
    return *g_app;
}

}  // namespace guitest
