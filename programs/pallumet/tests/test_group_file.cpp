// SaveDummyCode: both groups in one file with their group codes.
#include "pallumet_fixture.hpp"
#include "programs/common/result_files.hpp"
#include "programs/pallumet/messages.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"

namespace {

using PallumetGroupFile = PallumetTest;

TEST_F(PallumetGroupFile, BothGroupsWithTheirCodesInTextMode) {
    state().DATA1 = rt::Matrix{{0.5, 1, 2, 3.25, 9}, {1, 1, 2, 2, 9}};
    state().DATA2 = rt::Matrix{{0, 0, 0.00025, 1234.5, 7}};
    fe().queue_file((work_ / "coded.txt").string());
    act("SaveDummyCode");
    EXPECT_EQ(last_dialog().kind, "uiputfile");
    EXPECT_EQ(last_dialog().title, "File Name for Dummy Coded File");
    EXPECT_EQ(file_bytes(work_ / "coded.txt"), "0.5 1 2 3.25  0  \r\n 1 1 2 2  0  \r\n 0 0 0.00025 1234.5  1  \r\n ");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_));
}

TEST_F(PallumetGroupFile, NothingIsWrittenOrChangedWithoutAFile) {
    // Without both groups nothing is asked for.
    act_with_file("LoadData1", "g1.txt");
    const std::size_t loads = dialogs();
    act("SaveDummyCode");
    EXPECT_EQ(dialogs(), loads + 1);
    EXPECT_EQ(last_dialog().text, pallumet::messages::pair_missing);

    act_with_file("LoadData2", "g2.txt");
    const std::filesystem::path old = work_ / "old.txt";
    { std::ofstream(old) << "kept"; }
    rt::cd(SHAPES_TEST_DATA);
    fe().queue_cancel();
    act("SaveDummyCode");
    EXPECT_EQ(last_dialog().kind, "uiputfile");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), SHAPES_TEST_DATA));

    // A file that cannot be opened is named; the folder stays.
    const auto path = work_ / "no such folder" / "coded.txt";
    fe().queue_file(path.string());
    act("SaveDummyCode");
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text,
              "The file " + path.string() + " could not be opened for writing (its folder does not exist)");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), SHAPES_TEST_DATA));

    // Groups of other landmarks are refused before any dialog.
    act_with_file("LoadData2", "wide.txt");
    const std::size_t before = dialogs();
    act("SaveDummyCode");
    EXPECT_EQ(dialogs(), before + 1);
    EXPECT_EQ(last_dialog().text, pallumet::messages::pair_widths);
    EXPECT_EQ(file_bytes(old), "kept");

    // A write that cannot be completed keeps the old file and names it.
    act_with_file("LoadData2", "g2.txt");
    expect_full_disk_keeps(
        old, 8,
        "The file " + old.string() +
            " could not be written (the file is larger than this system allows), so nothing was saved and any "
            "earlier file of that name is unchanged",
        [&] { act("SaveDummyCode"); });
    EXPECT_EQ(file_bytes(old), "kept");
}

}  // namespace
