/*
 * Checks core::mfload, which asks the front end for a file through a dialog titled "Enter file to
 * Load?", reads its rows of numbers and moves the working folder to the file's. A cancel returns
 * no value. A file that cannot be opened still returns, with opened false and y = -1, and still
 * moves the folder. A file that cannot be read as rows, or a chosen folder, throws before the
 * folder changes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/landmark_files.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/scripted_frontend.hpp"

using core_test::near;
using core_test::rows;
using core_test::TempFolder;

namespace {

class Mfload : public ::testing::Test {
protected:
    // Declared first because fe_ and start_ are initialised from it in declaration order; start_
    // holds the folder from before any move.
    core_test::ScriptedScope scope_;
    rt::ScriptedFrontEnd* fe_ = &scope_.frontend();
    const std::filesystem::path start_ = scope_.start();
};

TEST_F(Mfload, ReadsTheChosenFileAndMovesToItsFolder) {
    TempFolder dir;
    // A trailing blank in the name: folder and name are joined exactly.
    const auto path = dir.write("sample ", "1 2 3 \n4 5 6 \n ");
    fe_->queue_file(path.string());
    const std::optional<core::LoadedFile> f = core::mfload();
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->opened);
    // fn is only the file name, trailing blank included, without its folder.
    EXPECT_EQ(f->fn, "sample ");
    EXPECT_TRUE(near(f->y, rows({{1, 2, 3}, {4, 5, 6}}), 0));
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), dir.path()));
    ASSERT_EQ(fe_->shown().size(), 1u);
    EXPECT_EQ(fe_->shown()[0].title, "Enter file to Load?");
    EXPECT_EQ(fe_->shown()[0].text, "*.*");
}

TEST_F(Mfload, CancelReadsNothingAndKeepsTheFolder) {
    fe_->queue_cancel();
    EXPECT_FALSE(core::mfload().has_value());
    EXPECT_EQ(std::filesystem::current_path(), start_);
}

TEST_F(Mfload, FileThatCannotBeOpenedGivesMinusOneAndStillMoves) {
    TempFolder dir;
    fe_->queue_file((dir.path() / "gone.txt").string());
    const std::optional<core::LoadedFile> f = core::mfload();
    ASSERT_TRUE(f.has_value());
    EXPECT_FALSE(f->opened);
    EXPECT_TRUE(near(f->y, rows({{-1}}), 0));
    EXPECT_EQ(f->fn, "gone.txt");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), dir.path()));
}

TEST_F(Mfload, UnreadableFileEndsBeforeTheFolderChanges) {
    TempFolder dir;
    // Rows of two values and one value cannot form a matrix, so reading fails; the unchanged
    // folder shows the read comes before the move.
    fe_->queue_file(dir.write("bad.txt", "1 2\n3\n").string());
    EXPECT_THROW(core::mfload(), rt::Error);
    EXPECT_EQ(std::filesystem::current_path(), start_);
}

// A folder chosen as the file: the error names it and says what it is.
TEST_F(Mfload, AChosenFolderIsNamedInTheError) {
    TempFolder dir;
    const auto folder = dir.path() / "wings";
    std::filesystem::create_directory(folder);
    fe_->queue_file(folder.string());
    try {
        core::mfload();
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + folder.string() + "\": it is a folder, not a file.");
    }
    EXPECT_EQ(std::filesystem::current_path(), start_);
}

}  // namespace
