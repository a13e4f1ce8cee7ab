// The helpers every program's actions use: the window by tags, loads, result
// files and the checks before an action goes on.
#include <cmath>
#include "kit_fixture.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/result_files.hpp"
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kittest {
namespace {

using WindowHelpers = KitTest;

TEST_F(WindowHelpers, ReadAndSetControlsByTag) {
    start();
    kit::set_text("FileBox", "File: a.txt \n 3 Specimens");
    EXPECT_EQ(kit::text_of("FileBox"), "File: a.txt \n 3 Specimens");
    EXPECT_EQ(kit::landmark_of("NumberBox"), 3);
    kit::set_text("NumberBox", "3 4");
    EXPECT_TRUE(std::isnan(kit::landmark_of("NumberBox")));
    EXPECT_EQ(kit::numbers_of("NumberBox"), (rt::Matrix{{3, 4}}));
    EXPECT_THROW(kit::number_of("NumberBox"), rt::Error);
    kit::set_checked("Dense", true);
    EXPECT_EQ(rt::get_text(rt::find_tag("Dense"), "Checked"), "on");
    kit::set_enable("LoadButton", false);
    EXPECT_EQ(rt::get_text(rt::find_tag("LoadButton"), "Enable"), "off");

    // A tag no window holds reads as nothing and takes no change.
    EXPECT_EQ(kit::text_of("Nowhere"), "");
    EXPECT_EQ(kit::value_of("Nowhere"), 0);
    EXPECT_NO_THROW(kit::set_text("Nowhere", "x"));
}

TEST_F(WindowHelpers, BusyPointerComesBackOnEveryPath) {
    start();
    const rt::Handle fig = rt::gcf();
    try {
        kit::BusyPointer busy;
        EXPECT_EQ(rt::get_text(fig, "Pointer"), "watch");
        throw rt::Error("stopped half way");
    } catch (const rt::Error&) {
    }
    EXPECT_EQ(rt::get_text(fig, "Pointer"), "arrow");
}

using Loads = KitTest;

TEST_F(Loads, RefusalsSayWhatFailedAndCancelSaysNothing) {
    start();
    fe().queue_cancel();
    EXPECT_FALSE(kit::choose_and_read());
    EXPECT_EQ(fe().shown().size(), 1u);  // the file dialog alone

    fe().queue_file("missing.txt");
    EXPECT_FALSE(kit::choose_and_read());
    EXPECT_EQ(fe().shown().back().text, "The file missing.txt could not be opened, Please try another file");

    fe().queue_file("words.txt");
    EXPECT_FALSE(kit::choose_and_read());
    const std::string refusal = fe().shown().back().text;
    EXPECT_EQ(refusal.rfind("The file could not be read (", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("words.txt"), std::string::npos) << refusal;

    fe().queue_file("numbers.txt");
    const auto f = kit::choose_and_read({.cannot_open = "never %s"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->y, (rt::Matrix{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(f->fn, "numbers.txt");
}

using ResultFiles = KitTest;

TEST_F(ResultFiles, RowsEndAsTheProgramEndsThem) {
    struct Case {
        const char* row_end;
        const char* bytes;  // text mode: every line end is CR LF
    };
    const Case cases[] = {{kit::row_end_blank_line_blank, "1 2.5  \r\n -0.0001 1e+06  \r\n "},
                          {kit::row_end_blank_line, "1 2.5  \r\n-0.0001 1e+06  \r\n"}};
    for (const Case& c : cases) {
        const auto path = work_ / "rows.txt";
        {
            auto f = rt::File::open(path, "wt");
            ASSERT_TRUE(f);
            kit::write_rows(*f, rt::Matrix{{1, 2.5}, {-0.0001, 1e6}}, c.row_end);
        }
        EXPECT_EQ(file_bytes(path), c.bytes);
    }
}

TEST_F(ResultFiles, SaveChecksFirstAndNamesTheFileItCannotOpen) {
    start();
    const auto write = [](rt::File& f) { kit::write_row(f, rt::Matrix{{7}}, kit::row_end_blank_line); };

    kit::save(rt::Matrix(), "Nothing has been calculated", "Save it", write);
    ASSERT_EQ(fe().shown().size(), 1u);  // no dialog, so no file touched
    EXPECT_EQ(fe().shown()[0].kind, "msgbox");
    EXPECT_EQ(fe().shown()[0].text, "Nothing has been calculated");

    const auto bad = work_ / "no such folder" / "x.txt";
    fe().queue_file(bad.string());
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_EQ(fe().shown().back().text, "The file " + bad.string() + " could not be opened for writing");

    const auto sub = work_ / "sub";
    std::filesystem::create_directories(sub);
    fe().queue_file((sub / "kept.txt").string());
    kit::save(rt::Matrix{{1}}, "", "Save it", write, {.change_folder = false});
    EXPECT_EQ(file_bytes(sub / "kept.txt"), "7  \r\n");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_));

    fe().queue_file((sub / "moved.txt").string());
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), sub));

    fe().queue_cancel();
    const std::size_t shown = fe().shown().size();
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_EQ(fe().shown().size(), shown + 1);  // the dialog, nothing after it
}

TEST(Guards, WholeNumbersInRange) {
    struct Case {
        rt::Matrix typed;
        int expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {{rt::Matrix{{3}}, 3},   {rt::Matrix{{1}}, 1},   {rt::Matrix{{5}}, 5},
                          {rt::Matrix{{6}}, 0},   {rt::Matrix{{0}}, 0},   {rt::Matrix{{2.5}}, 0},
                          {rt::Matrix{{nan}}, 0}, {rt::Matrix{{1, 2}}, 0}, {rt::Matrix(0, 0), 0}};
    for (const Case& c : cases) EXPECT_EQ(kit::whole_number_from(c.typed, 1, 5), c.expected) << c.typed;
}

TEST(Guards, GlobalsTestedAsTheSwitchyardTestsThem) {
    EXPECT_FALSE(kit::has_value(rt::Matrix()));
    EXPECT_FALSE(kit::is_true(rt::Matrix()));
    EXPECT_TRUE(kit::is_true(rt::Matrix{{1, 2}}));
    EXPECT_FALSE(kit::is_true(rt::Matrix{{1, 0}}));
    EXPECT_TRUE(kit::all_finite(rt::Matrix{{1, -2}}));
    EXPECT_FALSE(kit::all_finite(rt::Matrix{{1, std::nan("")}}));
    EXPECT_FALSE(kit::all_finite(rt::Matrix{{1, INFINITY}}));
}

}  // namespace
}  // namespace kittest
