/*
 * Checks how a reference angle is read from text and how RefAngleSetup presets the window's angle
 * box from a settings file. parse_angle is tested alone. The fixture gives each test its own empty
 * temporary folder, named by process and test, and makes it the current folder, so the settings
 * file written there is the one RefAngleSetup reads. Teardown returns to the previous folder
 * before deleting this one.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/angle_text.hpp"
#include "display/refanglesetup.hpp"
#include "display/tests/display_fixture.hpp"
#include "runtime/files.hpp"

namespace display {
namespace {

using testing::DisplayTest;

TEST(AngleText, ExactlyOneFiniteNumber) {
    struct Case {
        const char* text;
        std::optional<double> degrees;
    };
    const Case cases[] = {{"15", 15},
                          {" -2.5 ", -2.5},
                          {"1e1", 10},
                          {"", std::nullopt},
                          {"abc", std::nullopt},
                          {"1 2", std::nullopt},
                          {"NaN", std::nullopt},
                          {"-Inf", std::nullopt},
                          {"auto", std::nullopt},
                          {"2*3", std::nullopt}};
    // Only one finite number counts: surrounding spaces and exponent notation are accepted, while
    // words, two numbers, NaN, Inf and expressions give no value.
    for (const Case& c : cases) EXPECT_EQ(parse_angle(c.text), c.degrees) << c.text;
}

class ReferenceAngleSetup : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        previous_folder_ = rt::pwd();
        folder_ =
            std::filesystem::temp_directory_path() / ("refangle_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // RefAngleSetup reads refanglefile.txt by its bare name, so the current folder must be
        // this test's folder.
        rt::cd(folder_);
    }
    void TearDown() override {
        rt::cd(previous_folder_);
        std::filesystem::remove_all(folder_);
        DisplayTest::TearDown();
    }
    void settings_file(const std::string& content) {
        std::ofstream(folder_ / "refanglefile.txt", std::ios::binary) << content;
    }
    std::string box_text() { return rt::get_text(rt::find_tag("RefAngleBox"), "String"); }

    std::filesystem::path folder_, previous_folder_;
};

TEST_F(ReferenceAngleSetup, PresetFromTheSettingsFile) {
    struct Case {
        const char* box;
        const char* file;  // nullptr: no settings file
        const char* shown;
    };
    const Case cases[] = {
        {"auto", "15\n", "15"},     {"auto", "7 8\n9 10\n", "7"},  // several numbers: the first
        {"a", "-12.5", "-12.5"},    {"auto", nullptr, "0"},        // missing: no turn at all
        {"auto", "", "0"},                                         // empty
        {"auto", "fifteen\n", "0"},                                // unreadable
        {"auto", "NaN\n", "0"},     {"30", "15\n", "30"},          // a set angle stays
        {"", "15\n", ""},                                          // an empty box is left as it is
    };
    for (const Case& c : cases) {
        // A file left over from the previous case would otherwise count as present.
        std::filesystem::remove(folder_ / "refanglefile.txt");
        if (c.file) settings_file(c.file);
        // Each case starts from a fresh window, so the figure and axes handles must be taken anew.
        rt::graphics().reset();
        fig_ = rt::figure();
        ax_ = rt::gca();
        angle_box(c.box);
        // A box of "auto" or "a" takes the file's first number, or 0 when the file is missing or
        // holds no finite number; any other text stays.
        const rt::Value y = RefAngleSetup(rt::Value(1));
        EXPECT_EQ(box_text(), c.shown) << c.box << " / " << (c.file ? c.file : "no file");
        EXPECT_FALSE(y.is_none());
    }
}

TEST_F(ReferenceAngleSetup, NoBoxNoValue) {
    settings_file("15\n");
    // Without an angle box, nothing is returned, even when a readable settings file exists.
    EXPECT_TRUE(RefAngleSetup(rt::Value(1)).is_none());
}

}  // namespace
}  // namespace display
