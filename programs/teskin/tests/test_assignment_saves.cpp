// The assignment test, the grouping and membership files and the number text
// result files, as bytes on the disk.
#include <sys/stat.h>

#include <regex>

#include "runtime/random.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"
#include "teskin_fixture.hpp"

namespace {

using TeskinFiles = TeskinTest;

// Text as text mode writes it: every line feed as CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::size_t dialogs_of_kind(const std::string& kind) {
    std::size_t n = 0;
    for (const rt::ShownDialog& d : rt::scripted_frontend().shown()) n += d.kind == kind;
    return n;
}

TEST_F(TeskinFiles, AssignmentTestClassesEverySpecimenAndAppends) {
    analyse();
    const std::filesystem::path file = work_ / "assignment.txt";
    rt::random_stream().seed(rt::RandomStream::default_seed);
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    const std::string once = file_bytes(file);
    // Known codes 3, 1, 3, 2, ...: ordinal groups 1, 2, 1, 3, ...
    const std::regex line(
        R"( (\d+) ([123]) ([123]) ([123]) (\d+\.\d{6}) (p>0\.05|0\.05>p>0\.01|0\.01>p>0\.001|p<0\.001))");
    std::stringstream lines(once);
    std::string l;
    std::getline(lines, l);
    EXPECT_EQ(l, "For the specimens with user group assignments\r");
    std::getline(lines, l);
    EXPECT_EQ(l, "Specimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance\r");
    const int ordinal_of[4] = {0, 2, 3, 1};
    for (int i = 1; i <= 15; ++i) {
        ASSERT_TRUE(std::getline(lines, l));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_EQ(std::stoi(m[1]), i);
        const int code = std::stoi(m[2]);
        EXPECT_EQ(code, static_cast<int>(state().sample.GLIST(i - 1)));
        EXPECT_EQ(std::stoi(m[3]), ordinal_of[code]);
        EXPECT_EQ(std::stoi(m[4]), ordinal_of[code]);  // every specimen nearest its own group
    }
    EXPECT_NE(once.substr(once.size() - 2), "\r\n");  // no final line end
    // A second run (from the same draws) continues on the last line.
    rt::random_stream().seed(rt::RandomStream::default_seed);
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    EXPECT_EQ(file_bytes(file), once + once);
}

TEST_F(TeskinFiles, WithUnknownsTheDistancesAreOfferedFirstAndNoAnswerIsNo) {
    analyse();
    load_unknowns();
    const std::filesystem::path file = work_ / "assignment.txt";
    fe().queue_button("");
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    EXPECT_EQ(dialogs_of_kind("questdlg"), 1u);
    EXPECT_EQ(dialogs_of_kind("uiputfile"), 1u);
    const std::string text = file_bytes(file);
    EXPECT_NE(text.find("\r\n\r\nFor the specimens with unknown group assignments\r\n"
                        "Specimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance\r\n 1 u u 1 "),
              std::string::npos);
    fe().queue_button("Yes");
    fe().queue_file((work_ / "distances.txt").string());
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    EXPECT_EQ(dialogs_of_kind("uiputfile"), 3u);
    EXPECT_TRUE(starts_with(file_bytes(work_ / "distances.txt"),
                            "Original Specimens, followed by distances to group means, distances normalized by STDEV, "
                            "and Distances Normalized by the Mean \r\nSpecimen \r\n1 "));
    // A file that cannot be opened is named; nothing is written.
    const std::filesystem::path bad = work_ / "missing" / "assignment.txt";
    fe().queue_button("No");
    fe().queue_file(bad.string());
    act("RunAssignmentTest");
    EXPECT_EQ(last_dialog().text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
}

TEST_F(TeskinFiles, GroupingAndMembershipFilesAreAppended) {
    analyse();
    load_unknowns();
    const std::string table =
        "Groupings from CVA-Distance Based \n \n Original Groups along rows, CVA groups along columns \n - \n \n - \n"
        "   0   3   1   2 \n - \n   3   5   0   0 \n - \n   1   0   5   0 \n - \n   2   0   0   5";
    act("ShowGrouping");
    EXPECT_EQ(text(tags::AuxResults), table + "\n \n -u \n   2   1   1");
    for (int i = 0; i < 2; ++i) {
        fe().queue_file((work_ / "grouping.txt").string());
        act("WriteGrouping");
    }
    EXPECT_EQ(file_bytes(work_ / "grouping.txt"), crlf("\n" + table + " \n\n" + "\n" + table + " \n\n"));
    fe().queue_file((work_ / "members.txt").string());
    act("SaveGroupListCVA");
    EXPECT_TRUE(starts_with(file_bytes(work_ / "members.txt"),
                            crlf("Specimen OrdinalGroup  GroupCode CVAGroup\n1 1 3 1 \n2 2 1 2 \n3 1 3 1 \n")));
    fe().queue_file((work_ / "unknowns.txt").string());
    act("SaveGroupListUNCVA");
    EXPECT_EQ(file_bytes(work_ / "unknowns.txt"),
              crlf("Specimen# UserCode CVAGroup\n1 4 1 \n2 4 2 \n3 5 3 \n4 4 1 \n"));
    // Cancel writes nothing and keeps the folder.
    const std::filesystem::path folder = rt::pwd();
    fe().queue_cancel();
    act("WriteGrouping");
    EXPECT_EQ(rt::pwd(), folder);
}

TEST_F(TeskinFiles, NumberTextFilesHoldTheResultsAsTheirHeadersSay) {
    analyse();
    const teskin::State& s = state();
    fe().queue_file((work_ / "eigen.txt").string());
    act("SaveEigen");
    std::string expected;
    for (rt::Index i = 0; i < 4; ++i) expected += rt::format("%g ", s.analysis.Dmatrix(i)) + " \r\n ";
    EXPECT_EQ(file_bytes(work_ / "eigen.txt"), expected);

    // The component matrix: smallest eigenvalue first, as its header says.
    fe().queue_file((work_ / "matrix.txt").string());
    act("SavePCMatrix");
    expected = "First column corresponds to smallest eigenvalue, last column to largest \r\n";
    for (rt::Index i = 0; i < 4; ++i) {
        for (rt::Index j = 3; j >= 0; --j) expected += rt::format("%g ", s.analysis.Vmatrix(i, j));
        expected += " \r\n ";
    }
    EXPECT_EQ(file_bytes(work_ / "matrix.txt"), expected);

    fe().queue_file((work_ / "axes.txt").string());
    act("SaveCVAAxes");
    const std::string axes = file_bytes(work_ / "axes.txt");
    EXPECT_EQ(axes.substr(0, axes.find(' ')), rt::format("%g", s.analysis.Vmatrix(0, 0)));
    // Saving again to the name replaces the file.
    fe().queue_file((work_ / "axes.txt").string());
    act("SaveEigen");
    EXPECT_EQ(file_bytes(work_ / "axes.txt"), file_bytes(work_ / "eigen.txt"));
}

// Teskin's appends refuse a file the user may not write with that reason,
// and keep it as it was.
TEST_F(TeskinFiles, AnAppendToAFileTheUserMayNotWriteSaysWhy) {
    analyse();
    const std::filesystem::path file = work_ / "grouping.txt";
    std::ofstream(file) << "kept\n";
    ::chmod(file.c_str(), 0444);
    rt_test::give_to_unprivileged(work_);
    rt_test::give_to_unprivileged(file);
    const std::string said = rt_test::as_unprivileged_user([&] {
        fe().queue_file(file.string());
        act("WriteGrouping");
        return last_dialog().text;
    });
    EXPECT_EQ(said, "The file " + file.string() + " could not be opened for writing (it is read-only)");
    EXPECT_EQ(file_bytes(file), "kept\n");
}

}  // namespace
