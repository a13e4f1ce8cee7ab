/*
 * Runs a program without windows in three guarded stages (start-up, script, terminate hooks). A
 * failure in any stage is put on the console and sets the status to 1. The terminate hooks still
 * run after a failure, and the record is uninstalled at the end.
 */
#include "runtime/program_run.hpp"

#include <cstdio>
#include <exception>
#include <new>

#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"

namespace rt {

void say_start_out_of_memory() noexcept {
    try {
        std::fputs((errors::not_enough_memory("start the program") + "\n").c_str(), stderr);
    } catch (...) {
        // Not even the sentence could be made: the same words, fixed.
        std::fputs("There is not enough memory to start the program.\n", stderr);
    }
}

int run_headless(const FevalFn& figure_module, const RegistrationRecord& record, const std::function<void()>& script) {
    make_cut_writes_fail();
    install_record(&record);
    int status = 0;
    try {
        run_initializers(record);
        figure_module(0, List{});
    } catch (const std::bad_alloc&) {
        say_start_out_of_memory();
        status = 1;
    } catch (const std::exception& e) {
        console().error(e.what());
        status = 1;
    }
    try {
        // The script runs only after a clean start-up; memory running out inside it is reported
        // like any other error, through what().
        if (status == 0 && script) script();
    } catch (const std::exception& e) {
        console().error(e.what());
        status = 1;
    }
    try {
        run_terminators(record);
    } catch (const std::exception& e) {
        console().error(e.what());
        status = 1;
    }
    install_record(nullptr);
    return status;
}

}  // namespace rt
