#pragma once
// A small program on the kit, headless: the layouts KitProbe.json and
// KitAux.json of tests/data, the scripted front end, the console captured and
// a fresh work folder as the current folder.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include "programs/common/program.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/scripted_frontend.hpp"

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
inline kit::ProgramSpec<ProbeState> probe_spec() {
    return {
        .name = "KitProbe",
        .figure = {.ref_angle_setup = true, .callbacks = {"pushbutton1_Callback", "axes1_ButtondownFcn"}},
        .switchyard = {"probesw", true, {{"Load", Load}, {"Dense", Dense}},
                       kit::fall_through_console("Fell through case!")},
        .functions = {"setsymbolfill", "getpsup", "twice", "KitAux", "guidata"},
        .figure_tools = {.fill_only_at_one = true},
        .own_functions = {rt::make_entry("twice", 1, 1, [](double x) { return 2 * x; })},
        .other_windows = {{.name = "KitAux", .layout = "KitAux", .callbacks = {"AuxResults_Callback"}}},
        .tags = {"FileBox", "NumberBox", "Dense", "AuxResults", "axes1"},
    };
}

class KitTest : public ::testing::Test {
public:
    void SetUp() override {
        previous_folder_ = std::filesystem::current_path();
        rt::graphics().reset();
        rt::set_figures_folder(SHAPES_TEST_DATA);
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fe().set_base_folder(SHAPES_TEST_DATA);
        work_ = std::filesystem::temp_directory_path() /
                ("kit_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        rt::cd(work_);
        rt::console().start_capture();
    }
    void TearDown() override {
        rt::install_record(nullptr);
        rt::console().stop_capture();
        rt::graphics().reset();
        rt::set_figures_folder({});
        rt::cd(previous_folder_);
        std::filesystem::remove_all(work_);
    }

    // Makes the program of `spec`, installs its record and runs its
    // initialise hooks, as the main loop does.
    kit::Program<ProbeState>& make(const kit::ProgramSpec<ProbeState>& spec) {
        program_ = std::make_unique<kit::Program<ProbeState>>(spec);
        rt::install_record(&program_->record());
        rt::run_initializers(program_->record());
        return *program_;
    }
    // make() and the start-up call of the figure module.
    kit::Program<ProbeState>& start(const kit::ProgramSpec<ProbeState>& spec = probe_spec()) {
        make(spec).figure_module()(0, {});
        return *program_;
    }

    static rt::ScriptedFrontEnd& fe() { return rt::scripted_frontend(); }
    static std::string console() { return rt::console().take_captured(); }

    std::filesystem::path work_, previous_folder_;
    std::unique_ptr<kit::Program<ProbeState>> program_;
};

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace kittest
