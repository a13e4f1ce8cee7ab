#pragma once
// A small program on the kit, headless, with the layouts KitProbe.json and
// KitAux.json of tests/data.
#include <memory>
#include <string>

#include "programs/common/program.hpp"
#include "programs/common/testing/program_test.hpp"
#include "programs/common/tests/tags.hpp"
#include "runtime/long_work.hpp"
#include "runtime/tests/source_paths.hpp"

namespace kittest {

struct ProbeState {
    int loads = 0;
    std::string fpass;  // what the last Dense was given
};

inline void Load(ProbeState& s, const rt::Value&) { ++s.loads; }
inline void Dense(ProbeState& s, const rt::Value& fpass) {
    s.fpass = fpass.is_none() ? "none" : fpass.is_text() ? fpass.text() : std::to_string(fpass.scalar());
}

// A program with every kind of table entry: figure tools, library routines
// (one with local functions), an own routine and a further window.
inline kit::ProgramDefinition<ProbeState> probe_definition() {
    return {
        .name = "KitProbe",
        .figure = {.ref_angle_setup = true, .callbacks = {"pushbutton1_Callback", "axes1_ButtondownFcn"}},
        .switchyard = {"probesw",
                       true,
                       {{"Load", Load}, {"Dense", Dense}},
                       kit::fall_through_console("Fell through case!")},
        .functions = {"setsymbolfill", "getpsup", rt::make_entry("twice", 1, 1, [](double x) { return 2 * x; }),
                      rt::make_entry("stopped", 0, 0,
                                     [] { throw rt::WorkStopped("Loop stopped; nothing was changed."); }),
                      kit::FigureModule{.name = "KitAux", .layout = "KitAux", .callbacks = {"AuxResults_Callback"}},
                      "guidata"},
        .figure_tools = {.fill_only_at_one = true},
    };
}

class KitTest : public kit::testing::HeadlessTest {
public:
    std::filesystem::path layout_folder() const override { return SHAPES_TEST_DATA; }

    // Makes the program of `definition`, installs its record and runs its
    // initialise hooks, as the main loop does.
    kit::Program<ProbeState>& make(const kit::ProgramDefinition<ProbeState>& definition) {
        program_ = std::make_unique<kit::Program<ProbeState>>(definition);
        rt::install_record(&program_->record());
        rt::run_initializers(program_->record());
        return *program_;
    }
    // make() and the start-up call of the figure module.
    kit::Program<ProbeState>& start(const kit::ProgramDefinition<ProbeState>& definition = probe_definition()) {
        make(definition).figure_module()(0, {});
        return *program_;
    }

    std::unique_ptr<kit::Program<ProbeState>> program_;
};

}  // namespace kittest
