#pragma once
// The fixture of a program's GoogleTest files: a fresh program started as the
// main loop starts it, with its window open and headless. The scripted front
// end answers the dialogs (files relative to the test's data folder), the
// console is captured, and a fresh work folder is the current folder. For
// test targets only: it includes GoogleTest.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/scripted_frontend.hpp"

namespace kit::testing {

// P: the program's class (a kit::Program<State>), default-constructible.
template <class P>
class ProgramTest : public ::testing::Test {
public:
    void SetUp() override {
        rt::graphics().reset();
        rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fe().set_base_folder(SHAPES_TEST_DATA);
        work_ = std::filesystem::temp_directory_path() /
                ("program_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        rt::cd(work_);
        rt::console().start_capture();
        program_ = std::make_unique<P>();
        rt::install_record(&program_->record());
        rt::run_initializers(program_->record());
        program_->figure_module()(0, {});
        rt::console().take_captured();
    }

    void TearDown() override {
        rt::install_record(nullptr);
        rt::console().stop_capture();
        rt::graphics().reset();
        std::error_code ignored;
        rt::cd(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(work_, ignored);
    }

    static rt::ScriptedFrontEnd& fe() { return rt::scripted_frontend(); }
    auto& state() { return program_->state; }

    // One event of the switchyard, as a control sends it.
    void act(const std::string& action, const rt::Value& fpass = rt::Value()) { program_->act(action, fpass); }
    // An action that asks for a file first.
    void act_with_file(const std::string& action, const std::string& file) {
        fe().queue_file(file);
        act(action);
    }

    static std::string text(const char* tag) { return rt::get_text(rt::find_tag(tag), "String"); }
    static void type(const char* tag, const std::string& s) { rt::set(rt::find_tag(tag), "String", rt::Value(s)); }
    static void tick(const char* tag, double v) { rt::set(rt::find_tag(tag), "Value", rt::Value(v)); }
    static std::string checked(const char* tag) { return rt::get_text(rt::find_tag(tag), "Checked"); }
    static std::string label(const char* tag) { return rt::get_text(rt::find_tag(tag), "Label"); }
    static std::string enabled(const char* tag) { return rt::get_text(rt::find_tag(tag), "Enable"); }

    // The last dialog shown, and how many were shown.
    static const rt::ShownDialog& last_dialog() { return fe().shown().back(); }
    static std::size_t dialogs() { return fe().shown().size(); }
    static std::size_t axes_children() { return rt::graphics().object(rt::gca()).children.size(); }

    std::filesystem::path work_;
    std::unique_ptr<P> program_;
};

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace kit::testing
