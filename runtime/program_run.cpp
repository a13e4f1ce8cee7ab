#include "runtime/program_run.hpp"

#include <exception>

#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"

namespace rt {

int run_headless(const FevalFn& figure_module, const RegistrationRecord& record, const std::function<void()>& script) {
    make_cut_writes_fail();
    install_record(&record);
    int status = 0;
    try {
        run_initializers(record);
        figure_module(0, List{});
        if (script) script();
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
