#pragma once
// A fresh Teskin with its two windows open, headless: the scripted front end
// answers the dialogs, the console is captured, a fresh work folder is the
// current folder.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include "programs/teskin/program.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/graphics/graphics.hpp"
#include "runtime/layout/openfig.hpp"
#include "runtime/scripted_frontend.hpp"

class TeskinTest : public ::testing::Test {
public:
    void SetUp() override {
        rt::graphics().reset();
        rt::set_figures_folder(std::filesystem::path(SHAPES_SOURCE_DIR) / "figures");
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fe().set_base_folder(SHAPES_TEST_DATA);
        work_ = std::filesystem::temp_directory_path() /
                ("teskin_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        rt::cd(work_);
        rt::console().start_capture();
        program_ = std::make_unique<teskin::Program>();
        rt::install_record(&program_->record());
        rt::run_initializers(program_->record());
        program_->figure_module()(0, {});
        rt::console().take_captured();
    }

    void TearDown() override {
        rt::install_record(nullptr);
        rt::console().stop_capture();
        rt::graphics().reset();
        rt::set_figures_folder({});
        rt::cd(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(work_);
    }

    static rt::ScriptedFrontEnd& fe() { return rt::scripted_frontend(); }
    teskin::State& state() { return program_->state; }

    void act(const std::string& action, const rt::Value& fpass = rt::Value()) { program_->act(action, fpass); }
    // An action that asks for a file first.
    void act_with_file(const std::string& action, const std::string& file) {
        fe().queue_file(file);
        act(action);
    }
    // The sample of tests/data and its group list: 15 specimens of 4
    // landmarks in three groups of 5.
    void analyse(const std::string& sample = "sample.txt", const std::string& groups = "groups.txt") {
        act_with_file("LoadData", sample);
        act_with_file("LoadGroupList", groups);
    }
    void load_unknowns(const std::string& data = "unknowns.txt", const std::string& groups = "ugroups.txt") {
        act_with_file("LoadUData", data);
        act_with_file("LoadUGroup", groups);
    }

    static std::string text(const char* tag) { return rt::get_text(rt::find_tag(tag), "String"); }
    static void type(const char* tag, const std::string& s) { rt::set(rt::find_tag(tag), "String", rt::Value(s)); }
    static void tick(const char* tag, double v) { rt::set(rt::find_tag(tag), "Value", rt::Value(v)); }
    static std::string checked(const char* tag) { return rt::get_text(rt::find_tag(tag), "Checked"); }
    static std::string label(const char* tag) { return rt::get_text(rt::find_tag(tag), "Label"); }

    static const rt::ShownDialog& last_dialog() { return fe().shown().back(); }
    static std::size_t dialogs() { return fe().shown().size(); }
    static rt::Handle main_window() { return rt::find_tag("Teskin"); }
    static rt::Handle main_axes() { return rt::find_tag("axes1"); }
    static std::size_t axes_children() { return rt::graphics().object(main_axes()).children.size(); }

    std::filesystem::path work_;
    std::unique_ptr<teskin::Program> program_;
};

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
