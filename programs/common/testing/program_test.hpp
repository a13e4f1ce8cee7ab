#pragma once
// GoogleTest fixtures for programs on the kit, header only (include it from a
// program's tests/ only; it needs the source and test data folders that
// shapes_tests generates for its target, runtime/tests/source_paths.hpp).
//
// HeadlessTest gives every test a fresh headless run: an empty graphics store,
// the layouts of figures/, the scripted front end answering from tests/data, a
// fresh work folder as the current folder, the console captured.
// ProgramTest<P> also makes a fresh P (a kit::Program) and starts it as the
// main loop does: its record installed, its initialise hooks run, its figure
// module called without inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "programs/common/window.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/tests/test_support.hpp"

namespace kit {

// A tag in a test's failure message.
inline std::ostream& operator<<(std::ostream& out, Tag tag) { return out << tag.name(); }

}  // namespace kit

namespace kit::testing {

class HeadlessTest : public ::testing::Test {
public:
    void SetUp() override {
        previous_folder_ = std::filesystem::current_path();
        rt::graphics().reset();
        rt::set_figures_folder(layout_folder());
        rt::set_frontend(std::make_unique<rt::ScriptedFrontEnd>());
        fe().set_base_folder(SHAPES_TEST_DATA);
        work_ = std::filesystem::temp_directory_path() /
                ("shapes_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

    // Where the layout files are read from: the repository's figures/.
    virtual std::filesystem::path layout_folder() const { return std::filesystem::path(SHAPES_SOURCE_DIR) / "figures"; }

    // As the main loop starts a program: the record installed, the initialise
    // hooks run, the figure module called once without inputs.
    static void start_program(const rt::RegistrationRecord& record, const rt::FevalFn& figure_module) {
        rt::install_record(&record);
        rt::run_initializers(record);
        figure_module(0, {});
    }

    static rt::ScriptedFrontEnd& fe() { return rt::scripted_frontend(); }
    // The repository's examples/, the data the README's walk-throughs load.
    static std::filesystem::path examples_folder() { return std::filesystem::path(SHAPES_SOURCE_DIR) / "examples"; }
    // The file dialogs answer from examples/ in place of tests/data.
    static void answer_from_examples() { fe().set_base_folder(examples_folder()); }
    // What the console received since the last call.
    static std::string console() { return rt::console().take_captured(); }

    static std::string text(Tag tag) { return rt::get_text(kit::find(tag), "String"); }
    static void type(Tag tag, const std::string& s) { rt::set(kit::find(tag), "String", rt::Value(s)); }
    static void tick(Tag tag, double v) { rt::set(kit::find(tag), "Value", rt::Value(v)); }
    static double value(Tag tag) { return rt::get_number(kit::find(tag), "Value"); }
    static bool enabled(Tag tag) { return rt::get_text(kit::find(tag), "Enable") == "on"; }
    static std::string checked(Tag tag) { return rt::get_text(kit::find(tag), "Checked"); }
    static std::string label(Tag tag) { return rt::get_text(kit::find(tag), "Label"); }

    // "Enable" of every tagged control and menu item of the open windows.
    static std::map<std::string, std::string> enables() {
        std::map<std::string, std::string> on;
        for (const rt::Handle h : rt::findobj({})) {
            const rt::ObjectType t = rt::graphics().type(h);
            const std::string& tag = rt::graphics().object(h).tag;
            if ((t == rt::ObjectType::UiControl || t == rt::ObjectType::UiMenu) && !tag.empty())
                on[tag] = rt::get_text(h, "Enable");
        }
        return on;
    }
    // After `use` (loads and analyses that switch controls on) and then
    // `clear`, every control and menu item is on or off as at start; the
    // tags `use` switched are returned, so a test can say it switched some.
    template <class Use, class Clear>
    static std::vector<std::string> expect_clear_restores_start_enables(Use use, Clear clear) {
        const std::map<std::string, std::string> start = enables();
        use();
        std::vector<std::string> switched;
        for (const auto& [tag, on] : enables())
            if (start.count(tag) && start.at(tag) != on) switched.push_back(tag);
        clear();
        const std::map<std::string, std::string> after = enables();
        for (const auto& [tag, on] : start) {
            EXPECT_EQ(after.count(tag) ? after.at(tag) : "", on) << tag;
        }
        return switched;
    }

    // The last dialog shown, and how many were shown.
    static const rt::ShownDialog& last_dialog() { return fe().shown().back(); }
    static std::size_t dialogs() { return fe().shown().size(); }
    static std::size_t axes_children() { return rt::graphics().object(rt::gca()).children.size(); }

    // The callback texts of every control and menu item of the open windows,
    // one a line, each checked not to call a placeholder callback.
    static std::string control_callbacks() {
        std::string callbacks;
        for (const rt::Handle h : rt::findobj({})) {
            const rt::ObjectType t = rt::graphics().type(h);
            if (t != rt::ObjectType::UiControl && t != rt::ObjectType::UiMenu) continue;
            const std::string cb = rt::get_text(h, "Callback");
            EXPECT_EQ(cb.find("_Callback"), std::string::npos) << rt::graphics().object(h).tag;
            callbacks += cb + "\n";
        }
        return callbacks;
    }

    static std::string file_bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A disk that fills up mid-save: `save` runs with `file` as the file
    // dialog's answer while no file may grow past `limit` bytes; a message
    // box says `message`, the file keeps its old bytes and no temporary file
    // is left beside it.
    template <class Save>
    static void expect_full_disk_keeps(const std::filesystem::path& file, rlim_t limit, const std::string& message,
                                       Save save) {
        const std::string old = file_bytes(file);
        {
            rt_test::FileSizeLimit full(limit);
            fe().queue_file(file.string());
            save();
        }
        ASSERT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().text, message);
        EXPECT_EQ(file_bytes(file), old);
        const std::string temporary = "." + file.filename().string() + ".";
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
            EXPECT_NE(e.path().filename().string().rfind(temporary, 0), 0u) << e.path();
    }

    std::filesystem::path work_;

private:
    std::filesystem::path previous_folder_;
};

template <class P>
class ProgramTest : public HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        program_ = std::make_unique<P>();
        start_program(program_->record(), program_->figure_module());
        console();
    }

    auto& state() { return program_->state; }
    // One event of the switchyard, as a control sends it.
    void act(const std::string& action, const rt::Value& fpass = rt::Value()) { program_->act(action, fpass); }
    // An action that asks for a file first.
    void act_with_file(const std::string& action, const std::string& file) {
        fe().queue_file(file);
        act(action);
    }

    // Every action of `actions` (the program's action table) but those named
    // in `need_nothing`, called as a control calls it with no answer queued,
    // shows one message box, `expected` (the first step the user can take),
    // and no dialog before it. `when` names the state in a failure.
    template <class Actions>
    void expect_every_action_says(const Actions& actions, const std::set<std::string>& need_nothing,
                                  const std::string& expected, const std::string& when) {
        std::size_t exempt = 0;
        for (const auto& a : actions) {
            if (need_nothing.count(a.name)) {
                ++exempt;
                continue;
            }
            fe().clear_shown();
            EXPECT_NO_THROW(act(a.name)) << when << ": " << a.name;
            ASSERT_EQ(dialogs(), 1u) << when << ": " << a.name;
            EXPECT_EQ(last_dialog().kind, "msgbox") << when << ": " << a.name;
            EXPECT_EQ(last_dialog().text, expected) << when << ": " << a.name;
        }
        EXPECT_EQ(exempt, need_nothing.size()) << "an action named in need_nothing is not in the table";
    }

    std::unique_ptr<P> program_;
};

}  // namespace kit::testing
