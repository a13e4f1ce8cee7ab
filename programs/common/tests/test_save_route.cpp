// The save route every save, append and export takes: the dialog of its
// kind, Cancel, the one wording of a refusal, the folder changed only after
// the commit, and what passes on.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "programs/common/save_route.hpp"
#include "runtime/error.hpp"
#include "runtime/long_work.hpp"
#include "runtime/tests/test_support.hpp"

namespace kittest {
namespace {

class SaveRoute : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        folder_ = work_ / "results";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "kept.txt", std::ios::binary) << "the old scores\n";
    }
    // What the dialogs and message boxes showed since the last call.
    static std::vector<rt::ShownDialog> shown() {
        std::vector<rt::ShownDialog> s = fe().shown();
        fe().clear_shown();
        return s;
    }
    // The folder holds the file with its old bytes, and nothing else.
    void expect_kept() const {
        EXPECT_EQ(file_bytes(folder_ / "kept.txt"), "the old scores\n");
        EXPECT_EQ(rt_test::other_files(folder_, {"kept.txt"}), std::vector<std::string>{});
    }

    std::filesystem::path folder_;
};

const auto write_more = [](rt::FileWriter& out) { out.write("more\n"); };

// Each mode asks its own question of the dialog; the bytes are the mode's;
// the folder becomes current once the file is in place, and only then.
TEST_F(SaveRoute, TheDialogIsOfTheModesKindAndTheFolderChangesAfterTheCommit) {
    struct Case {
        const char* mode;
        rt::PutFileKind kind;
        const char* bytes;
    };
    const Case cases[] = {{"wt", rt::PutFileKind::replace, "more\r\n"},
                          {"w", rt::PutFileKind::replace, "more\n"},
                          {"at", rt::PutFileKind::append, "the old scores\nmore\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::ofstream(folder_ / "kept.txt", std::ios::binary) << "the old scores\n";
        rt::cd(work_);
        fe().queue_file((folder_ / "kept.txt").string());
        std::filesystem::path while_written;
        EXPECT_TRUE(kit::save_file("Save it",
                                   [&](rt::FileWriter& out) {
                                       while_written = rt::pwd();
                                       write_more(out);
                                   },
                                   {.mode = c.mode}));
        EXPECT_EQ(while_written, work_);
        EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder_));
        EXPECT_EQ(file_bytes(folder_ / "kept.txt"), c.bytes);
        const std::vector<rt::ShownDialog> s = shown();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].kind, "uiputfile");
        EXPECT_EQ(s[0].title, "Save it");
        EXPECT_EQ(s[0].text, "*.*");
        EXPECT_EQ(s[0].put_kind, c.kind);
    }
    // A program whose saves keep the folder.
    rt::cd(work_);
    fe().queue_file((folder_ / "other.txt").string());
    EXPECT_TRUE(kit::save_file("Save it", write_more, {}, {.change_folder = false}));
    EXPECT_EQ(rt::pwd(), work_);
    EXPECT_EQ(file_bytes(folder_ / "other.txt"), "more\r\n");
}

TEST_F(SaveRoute, CancelWritesNothingChangesNothingAndSaysNothing) {
    for (const char* mode : {"wt", "w", "at"}) {
        SCOPED_TRACE(mode);
        fe().queue_cancel();
        bool written = false;
        EXPECT_FALSE(kit::save_file("Save it", [&](rt::FileWriter&) { written = true; }, {.mode = mode}));
        EXPECT_FALSE(written);
        EXPECT_EQ(rt::pwd(), work_);
        EXPECT_EQ(shown().size(), 1u);  // the dialog alone
        expect_kept();
    }
}

// Whatever fails, the user reads one of two sentences with the system's
// reason, in a box without a title; the old file, the folder and the
// folder's contents stay as they were.
TEST_F(SaveRoute, ARefusalIsWordedOneWayAndKeepsTheFileAndTheFolder) {
    const std::filesystem::path kept = folder_ / "kept.txt";
    const std::filesystem::path missing = folder_ / "no such folder" / "x.txt";
    std::filesystem::create_directories(folder_ / "a folder");
    const std::string cut =
        " could not be written (the file is larger than this system allows), so nothing was saved and any earlier "
        "file of that name is unchanged";
    struct Case {
        const char* what;
        std::filesystem::path file;
        const char* mode;
        rlim_t limit;  // the disk fills after so many bytes; 0: it does not
        std::string said;
    };
    const Case cases[] = {
        {"no folder", missing, "wt", 0,
         "The file " + missing.string() + " could not be opened for writing (its folder does not exist)"},
        {"a folder", folder_ / "a folder", "at", 0,
         "The file " + (folder_ / "a folder").string() + " could not be opened for writing (it is a folder)"},
        {"a full disk", kept, "wt", 4096, "The file " + kept.string() + cut},
        {"an append's copy cut short", kept, "at", 8, "The file " + kept.string() + cut},
        {"an export's picture cut short", kept, "w", 1024, "The file " + kept.string() + cut},
    };
    const auto many_rows = [](rt::FileWriter& out) {
        for (int i = 0; i < 2000; ++i) out.write("1.25 1.25 1.25 1.25\n");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe().queue_file(c.file.string());
        bool written = false;
        {
            std::unique_ptr<rt_test::FileSizeLimit> full;
            if (c.limit) full = std::make_unique<rt_test::FileSizeLimit>(c.limit);
            written = kit::save_file("Save it", many_rows, {.mode = c.mode});
        }
        EXPECT_FALSE(written);
        const std::vector<rt::ShownDialog> s = shown();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1].kind, "msgbox");
        EXPECT_EQ(s[1].title, "");
        EXPECT_EQ(s[1].text, c.said);
        EXPECT_EQ(rt::pwd(), work_);
        EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder"));
        EXPECT_EQ(rt_test::other_files(folder_, {"kept.txt", "a folder"}), std::vector<std::string>{});
        EXPECT_EQ(file_bytes(kept), "the old scores\n");
    }
}

// A writer that fails on its own with a write error (a picture whose page
// could not be made), the file it was given still open: the old file stays.
TEST_F(SaveRoute, AWriterThatFailsOnItsOwnLeavesTheOldFile) {
    fe().queue_file((folder_ / "kept.txt").string());
    EXPECT_FALSE(kit::save_file("Save it", [](rt::FileWriter& out) {
        out.write("half");
        throw rt::WriteError(std::filesystem::path(), ENOSPC);
    }));
    const std::vector<rt::ShownDialog> s = shown();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].text, "The file " + (folder_ / "kept.txt").string() +
                             " could not be written (the disk is full), so nothing was saved and any earlier "
                             "file of that name is unchanged");
    EXPECT_EQ(rt::pwd(), work_);
    expect_kept();
}

// A writer that stops midway, by an exception or by returning after a write
// failure it passed over, leaves the old file: nothing is put in place and
// the folder stays. An exception passes on; a write failure is refused.
TEST_F(SaveRoute, AWriterThatStopsMidwayLeavesTheOldFile) {
    const auto rows_then = [](std::function<void()> stop) {
        return [stop](rt::FileWriter& out) {
            for (int i = 0; i < 2000; ++i) out.write("1.25 1.25 1.25 1.25\n");
            stop();
        };
    };
    const auto passing_over_a_failure = [](rt::FileWriter& out) {
        const rt_test::FileSizeLimit full(4096);
        try {
            for (int i = 0; i < 2000; ++i) out.write("1.25 1.25 1.25 1.25\n");
        } catch (const rt::WriteError&) {
        }
    };
    struct Case {
        const char* what;
        const char* mode;
        kit::FileWriter write;
        const char* passed_on;  // the exception's text, or null: refused in a message box
    };
    const Case cases[] = {
        {"an error, replacing", "wt", rows_then([] { rt::errors::index_out_of_range(); }),
         "Index exceeds matrix dimensions."},
        {"an error, appending", "at", rows_then([] { rt::errors::index_out_of_range(); }),
         "Index exceeds matrix dimensions."},
        {"memory running out", "w", rows_then([] { throw std::bad_alloc(); }), "std::bad_alloc"},
        {"a write failure passed over", "wt", passing_over_a_failure, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe().queue_file((folder_ / "kept.txt").string());
        std::string said = "no exception";
        try {
            EXPECT_FALSE(kit::save_file("Save it", c.write, {.mode = c.mode}));
        } catch (const std::exception& e) {
            said = e.what();
        }
        const std::vector<rt::ShownDialog> s = shown();
        if (c.passed_on) {
            EXPECT_EQ(said, c.passed_on);
            EXPECT_EQ(s.size(), 1u);  // the dialog alone
        } else {
            EXPECT_EQ(said, "no exception");
            ASSERT_EQ(s.size(), 2u);
            EXPECT_EQ(s[1].text, "The file " + (folder_ / "kept.txt").string() +
                                     " could not be written (the file is larger than this system allows), so nothing "
                                     "was saved and any earlier file of that name is unchanged");
        }
        EXPECT_EQ(rt::pwd(), work_);
        expect_kept();
    }
}

// A front end whose user presses Escape as soon as a wait reports.
class StoppingFrontEnd : public rt::ScriptedFrontEnd {
public:
    bool work_progress(std::int64_t) override { return true; }
};

// Any other error of the writer ends the action as errors do, with nothing
// written; the user's stop of the wait for another program's write too,
// before the writer runs.
TEST_F(SaveRoute, OtherErrorsAndTheStopOfAWaitPassOnWithNothingWritten) {
    fe().queue_file((folder_ / "kept.txt").string());
    EXPECT_THROW(kit::save_file("Save it",
                                [](rt::FileWriter& out) {
                                    out.write("half");
                                    rt::errors::index_out_of_range();
                                }),
                 rt::Error);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(rt::pwd(), work_);
    expect_kept();

    rt::set_frontend(std::make_unique<StoppingFrontEnd>());
    // Another program writing the file, holding its lock.
    rt::FileWriter other = rt::FileWriter::open(folder_ / "kept.txt", "at");
    for (const char* mode : {"wt", "at"}) {
        SCOPED_TRACE(mode);
        fe().queue_file((folder_ / "kept.txt").string());
        bool written = false;
        EXPECT_THROW(kit::save_file("Save it", [&](rt::FileWriter&) { written = true; }, {.mode = mode}),
                     rt::WorkStopped);
        EXPECT_FALSE(written);
        EXPECT_EQ(shown().size(), 1u);  // the dialog, no message box
        EXPECT_EQ(rt::pwd(), work_);
    }
    other.commit();
    expect_kept();
}

}  // namespace
}  // namespace kittest
