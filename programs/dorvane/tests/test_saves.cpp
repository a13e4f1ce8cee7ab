// Result files: their bytes, their dialogs and their refusals.
#include <sys/stat.h>

#include "core/landmark_files.hpp"
#include "dorvane_fixture.hpp"
#include "programs/common/result_files.hpp"
#include "programs/dorvane/messages.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"

namespace {

using DorvaneSaves = DorvaneTest;

TEST_F(DorvaneSaves, EverySaveWritesItsResultAndReadsBack) {
    analyse();
    // Showing axis 1 picks which axis SaveOneAxis writes.
    type(tags::ShowBox, "1");
    const dorvane::State& s = state();
    struct Case {
        const char* action;
        const char* title;
        rt::Matrix expected;
    };
    rt::Matrix eigen(6, 1), axis(1, 7);
    // Eigenvalues run smallest first, so column 5 of Vmatrix, the one for the largest eigenvalue,
    // is PC axis 1. The 999 stands for the line's trailing number checked at the end of this test.
    for (rt::Index i = 0; i < 6; ++i) eigen(i) = s.analysis.Dmatrix(i, i), axis(i) = s.analysis.Vmatrix(i, 5);
    axis(6) = 999;
    const Case cases[] = {
        {"SavePCA", "File Name for Partial Warp Scores", s.analysis.PCAScores},
        {"SaveEigen", "File Name for Eigenvalue list", eigen},
        {"SaveOneAxis", "File Name for PC Axis 1", axis},
        {"SaveWarp", "File Name for Partial Warp Scores", s.analysis.pwscores},
        {"SaveRef", "File Name for Reference", s.sample.reference},
    };
    for (const Case& c : cases) {
        const auto path = work_ / (std::string(c.action) + ".txt");
        fe().queue_file(path.string());
        act(c.action);
        // The save dialog is the last one shown for this action.
        const rt::ShownDialog& d = fe().shown().at(dialogs() - 1);
        EXPECT_EQ(d.kind, "uiputfile") << c.action;
        EXPECT_EQ(d.title, c.title) << c.action;
        const auto back = core::read_number_file(path);
        ASSERT_TRUE(back) << c.action;
        ASSERT_EQ(back->rows(), c.expected.rows()) << c.action;
        ASSERT_EQ(back->cols(), c.expected.cols()) << c.action;
        // "%g" keeps six significant digits.
        for (rt::Index i = 0; i < back->size(); ++i)
            EXPECT_NEAR((*back)(i), c.expected(i), 1e-5 * std::abs(c.expected(i)) + 1e-300) << c.action << " " << i;
        const std::string bytes = file_bytes(path);
        // Every result file ends with a space, CR LF and a space.
        EXPECT_EQ(bytes.substr(bytes.size() - 4), " \r\n ") << c.action;
    }
    const std::string axis_line = file_bytes(work_ / "SaveOneAxis.txt");
    EXPECT_NE(axis_line.find(" 999  % PCA axis number 1 \r\n "), std::string::npos) << axis_line;
    // Saving leaves the working folder where it was.
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_));
}

TEST_F(DorvaneSaves, ComponentMatrixStartsWithItsHeader) {
    analyse();
    const auto path = work_ / "pcm.txt";
    fe().queue_file(path.string());
    act("SavePCMatrix");
    const std::string bytes = file_bytes(path);
    const std::string header = "First column corresponds to smallest eigenvalue, last column to largest \r\n";
    ASSERT_EQ(bytes.rfind(header, 0), 0u);
    // Seven line ends: the header plus one for each of Vmatrix's six rows.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7);

    // The reader refuses the line of words; without it the matrix loads back.
    try {
        core::read_number_file(path);
        ADD_FAILURE() << "read as numbers";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.text().find("line 1"), std::string::npos) << e.text();
    }
    // With the header line cut off, the rest reads back as the matrix.
    std::ofstream(work_ / "pcm_numbers.txt", std::ios::binary) << bytes.substr(header.size());
    const auto back = core::read_number_file(work_ / "pcm_numbers.txt");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rows(), state().analysis.Vmatrix.rows());
    for (rt::Index i = 0; i < back->size(); ++i) EXPECT_NEAR((*back)(i), state().analysis.Vmatrix(i), 1e-5);
}

TEST_F(DorvaneSaves, AFileThatCannotBeOpenedIsNamedAndNothingChanges) {
    analyse();
    const auto before = rt::pwd();
    // The folder part of the path does not exist, so opening for writing fails.
    const auto path = work_ / "no such folder" / "scores.txt";
    fe().queue_file(path.string());
    act("SavePCA");
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text,
              "The file " + path.string() + " could not be opened for writing (its folder does not exist)");
    EXPECT_EQ(rt::pwd(), before);
}

// A file the user may not write is refused with that reason and kept as it
// was (not replaced through its folder, which the user may write).
TEST_F(DorvaneSaves, AFileTheUserMayNotWriteIsRefusedWithTheReason) {
    analyse();
    const auto path = work_ / "scores.txt";
    // The mode bits are only enforced for an unprivileged user, so the file and its folder are
    // handed to one before saving as that user.
    std::ofstream(path) << "kept\n";
    ::chmod(path.c_str(), 0444);
    rt_test::give_to_unprivileged(work_);
    rt_test::give_to_unprivileged(path);
    const std::string said = rt_test::as_unprivileged_user([&] {
        fe().queue_file(path.string());
        act("SavePCA");
        return last_dialog().text;
    });
    EXPECT_EQ(said, "The file " + path.string() + " could not be opened for writing (it is read-only)");
    // The refused save must leave the old bytes in place.
    EXPECT_EQ(file_bytes(path), "kept\n");
}

TEST_F(DorvaneSaves, CancelWritesNothing) {
    analyse();
    const auto before = rt::pwd();
    // On cancel, no file appears in the work folder and the working folder does not move.
    fe().queue_cancel();
    act("SaveRef");
    EXPECT_EQ(rt::pwd(), before);
    EXPECT_TRUE(std::filesystem::is_empty(work_));
}

}  // namespace
