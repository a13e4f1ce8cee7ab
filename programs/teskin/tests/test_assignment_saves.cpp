// The assignment test, the grouping and membership files and the number text
// result files, as bytes on the disk.
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "runtime/random.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"
#include "teskin_fixture.hpp"

namespace {

using TeskinFiles = TeskinTest;

// Text as text mode writes it: every line feed as CR LF.
std::string crlf(const std::string& text) {
    // Each character is copied in order, with a CR pushed just before every LF, so "a\nb" becomes
    // "a\r\nb". A text that already holds CR LF would come out as CR CR LF.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// rfind with a start position of 0 only tries a match that begins at index 0, so the result is 0
// exactly when text begins with start. An empty start always matches.
bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::size_t dialogs_of_kind(const std::string& kind) {
    std::size_t n = 0;
    // Counts every dialog the scripted front end has recorded since its last clear. Each match
    // adds the bool as 1.
    for (const rt::ShownDialog& d : rt::scripted_frontend().shown()) n += d.kind == kind;
    return n;
}

TEST_F(TeskinFiles, AssignmentTestClassesEverySpecimenAndAppends) {
    analyse();
    const std::filesystem::path file = work_ / "assignment.txt";
    // Seeding with the default seed makes the random draws repeatable. The reseed before the
    // second run is what lets the appended copy equal the first byte for byte.
    rt::random_stream().seed(rt::RandomStream::default_seed);
    // The file name is queued before the action, so the put-file dialog that the action opens is
    // answered with it.
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    const std::string once = file_bytes(file);
    // Known codes 3, 1, 3, 2, ...: ordinal groups 1, 2, 1, 3, ...
    const std::regex line(
        R"( (\d+) ([123]) ([123]) ([123]) (\d+\.\d{6}) (p>0\.05|0\.05>p>0\.01|0\.01>p>0\.001|p<0\.001))");
    std::stringstream lines(once);
    std::string l;
    // getline splits only on LF, so each header line keeps its trailing CR and is compared with
    // it.
    std::getline(lines, l);
    EXPECT_EQ(l, "For the specimens with user group assignments\r");
    std::getline(lines, l);
    EXPECT_EQ(l, "Specimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance\r");
    // Indexed by group code 1 to 3, which is all the regex lets through; slot 0 is never read. For
    // example, code 3 gives ordinal 1 and code 2 gives ordinal 3.
    const int ordinal_of[4] = {0, 2, 3, 1};
    // The sample has 15 specimens, numbered from 1 in the first column.
    for (int i = 1; i <= 15; ++i) {
        ASSERT_TRUE(std::getline(lines, l));
        // The CR is dropped before matching because the pattern has none. The last line has no CR
        // at all.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_EQ(std::stoi(m[1]), i);
        const int code = std::stoi(m[2]);
        // GLIST is zero-based, so specimen i is compared with entry i-1.
        EXPECT_EQ(code, static_cast<int>(state().sample.GLIST(i - 1)));
        EXPECT_EQ(std::stoi(m[3]), ordinal_of[code]);
        EXPECT_EQ(std::stoi(m[4]), ordinal_of[code]);  // every specimen nearest its own group
    }
    EXPECT_NE(once.substr(once.size() - 2), "\r\n");  // no final line end
    // A second run (from the same draws) continues on the last line.
    rt::random_stream().seed(rt::RandomStream::default_seed);
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    // The second run adds no separator. The first run's missing final line end is why the result
    // is the plain concatenation.
    EXPECT_EQ(file_bytes(file), once + once);
}

TEST_F(TeskinFiles, WithUnknownsTheDistancesAreOfferedFirstAndNoAnswerIsNo) {
    analyse();
    load_unknowns();
    const std::filesystem::path file = work_ / "assignment.txt";
    // An empty button answer is taken as not Yes, so no distance file is asked for; only the
    // test's own put-file dialog appears.
    fe().queue_button("");
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    EXPECT_EQ(dialogs_of_kind("questdlg"), 1u);
    EXPECT_EQ(dialogs_of_kind("uiputfile"), 1u);
    const std::string text = file_bytes(file);
    // The unknowns block follows the known one after an empty line. Unknown specimens show u for
    // both the group symbol and the ordinal group.
    EXPECT_NE(text.find("\r\n\r\nFor the specimens with unknown group assignments\r\n"
                        "Specimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance\r\n 1 u u 1 "),
              std::string::npos);
    fe().queue_button("Yes");
    fe().queue_file((work_ / "distances.txt").string());
    fe().queue_file(file.string());
    act("RunAssignmentTest");
    // The shown record is not cleared between runs, so this counts 1 dialog from the first run
    // plus 2 from this one: the distance file and the test's file, taken in queue order.
    EXPECT_EQ(dialogs_of_kind("uiputfile"), 3u);
    EXPECT_TRUE(starts_with(file_bytes(work_ / "distances.txt"),
                            "Original Specimens, followed by distances to group means, distances normalized by STDEV, "
                            "and Distances Normalized by the Mean \r\nSpecimen \r\n1 "));
    // A file that cannot be opened is named; nothing is written.
    const std::filesystem::path bad = work_ / "missing" / "assignment.txt";
    fe().queue_button("No");
    fe().queue_file(bad.string());
    act("RunAssignmentTest");
    // The message quotes the full path and gives the reason, here that the parent folder is
    // absent.
    EXPECT_EQ(last_dialog().text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
}

TEST_F(TeskinFiles, GroupingAndMembershipFilesAreAppended) {
    analyse();
    load_unknowns();
    // The diagonal holds 5 in each of groups 3, 1 and 2, so all 15 specimens fall in their own CVA
    // group.
    const std::string table =
        "Groupings from CVA-Distance Based \n \n Original Groups along rows, CVA groups along columns \n - \n \n - \n"
        "   0   3   1   2 \n - \n   3   5   0   0 \n - \n   1   0   5   0 \n - \n   2   0   0   5";
    act("ShowGrouping");
    // The window's text adds a row for the unknowns: 2, 1 and 1 of the 4 unknowns in the three
    // groups. The written file leaves that row out.
    EXPECT_EQ(text(tags::AuxResults), table + "\n \n -u \n   2   1   1");
    for (int i = 0; i < 2; ++i) {
        fe().queue_file((work_ / "grouping.txt").string());
        act("WriteGrouping");
    }
    // Each write adds an empty line, the table, then " \n\n", all converted to CR LF. Two writes
    // give two identical blocks.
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
    // A cancelled dialog leaves the current folder as it was.
    EXPECT_EQ(rt::pwd(), folder);
}

TEST_F(TeskinFiles, NumberTextFilesHoldTheResultsAsTheirHeadersSay) {
    analyse();
    const teskin::State& s = state();
    fe().queue_file((work_ / "eigen.txt").string());
    act("SaveEigen");
    std::string expected;
    // Every eigenvalue is written with %g and a space, followed by " \r\n ". Each later line
    // therefore starts with a space, and the file ends with a lone space.
    for (rt::Index i = 0; i < 4; ++i) expected += rt::format("%g ", s.analysis.Dmatrix(i)) + " \r\n ";
    EXPECT_EQ(file_bytes(work_ / "eigen.txt"), expected);

    // The component matrix: smallest eigenvalue first, as its header says.
    fe().queue_file((work_ / "matrix.txt").string());
    act("SavePCMatrix");
    expected = "First column corresponds to smallest eigenvalue, last column to largest \r\n";
    for (rt::Index i = 0; i < 4; ++i) {
        // Columns are written in the order 3, 2, 1, 0 for every row. This reversal is what puts
        // the smallest eigenvalue's column first.
        for (rt::Index j = 3; j >= 0; --j) expected += rt::format("%g ", s.analysis.Vmatrix(i, j));
        expected += " \r\n ";
    }
    EXPECT_EQ(file_bytes(work_ / "matrix.txt"), expected);

    fe().queue_file((work_ / "axes.txt").string());
    act("SaveCVAAxes");
    const std::string axes = file_bytes(work_ / "axes.txt");
    // Only the first number is checked: the text before the first space must be Vmatrix(0,0) in %g
    // form.
    EXPECT_EQ(axes.substr(0, axes.find(' ')), rt::format("%g", s.analysis.Vmatrix(0, 0)));
    // Saving again to the name replaces the file.
    fe().queue_file((work_ / "axes.txt").string());
    act("SaveEigen");
    // A replace-kind save overwrites axes.txt completely, so it ends up holding exactly the
    // eigenvalue bytes.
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
    // Handing the folder and file to an unprivileged user matters because a privileged user is not
    // stopped by permission bits.
    rt_test::give_to_unprivileged(file);
    const std::string said = rt_test::as_unprivileged_user([&] {
        fe().queue_file(file.string());
        act("WriteGrouping");
        return last_dialog().text;
    });
    EXPECT_EQ(said, "The file " + file.string() + " could not be opened for writing (it is read-only)");
    // The refused append leaves the file unchanged.
    EXPECT_EQ(file_bytes(file), "kept\n");
}

// Every file Teskin writes, through the save route: its dialog asks to
// append (no question about replacing) for the appended text files and to
// replace for the number text files and the EPS picture, and the folder
// chosen becomes current once the file is in place.
TEST_F(TeskinFiles, EveryFileDialogIsOfItsKindAndTheFolderChangesOnceWritten) {
    analyse();
    load_unknowns();
    const std::filesystem::path folder = work_ / "results";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* action;
        rt::PutFileKind kind;
        const char* title;
    };
    const rt::PutFileKind append = rt::PutFileKind::append, replace = rt::PutFileKind::replace;
    const Case cases[] = {
        {"WriteSig", append, "File Name for Tests of Significance (Append)"},
        {"WriteGrouping", append, "File Name for CVA based Group membership (Append)"},
        {"SaveGroupListCVA", append, "File Name for Grouping Membership List"},
        {"SaveGroupListUNCVA", append, "File Name for Unknowns Membership List"},
        {"RunAssignmentTest", append, "File Name for Assignments Test File"},
        {"AuxBoxsw", append, "File Name for Partial Warp Scores"},
        {"SavePCA", replace, "File Name for Partial Warp Scores"},
        {"SaveCVAAxes", replace, "File Name for Canonical Variate Axes loadings"},
        {"SaveEigen", replace, "File Name for Eigenvalue list"},
        {"SavePCMatrix", replace, "File Name for Principal Component Matrix"},
        {"SaveWarp", replace, "File Name for Partial Warp Scores"},
        {"SaveRef", replace, "File Name for Reference"},
        {"CopyImageEPS", replace, "Enter File Name for EPS file (end with .EPS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Every case starts from work_, so the folder check at the end shows that this action
        // moved the current folder.
        rt::cd(work_);
        fe().clear_shown();
        const std::string action = c.action;
        const std::filesystem::path file = folder / (action + ".txt");
        // With unknowns loaded, the assignment test first asks its question. Answering No leaves
        // the test's own file as the only save.
        if (action == "RunAssignmentTest") fe().queue_button("No");
        fe().queue_file(file.string());
        if (action == "AuxBoxsw")
            rt::feval("AuxBoxsw", 0, {});
        else if (action == "CopyImageEPS")
            rt::feval("Teskin", 0, {rt::Value(action), rt::Value(1.0)});
        else
            act(action);
        ASSERT_GE(dialogs(), 1u);
        EXPECT_EQ(last_dialog().kind, "uiputfile");
        EXPECT_EQ(last_dialog().title, c.title);
        EXPECT_EQ(last_dialog().put_kind, c.kind);
        // The EPS export appends .eps to the chosen name, so CopyImageEPS.txt is written as
        // CopyImageEPS.txt.eps.
        EXPECT_TRUE(std::filesystem::exists(action == "CopyImageEPS" ? folder / (action + ".txt.eps") : file));
        // equivalent is used instead of == so that the same folder spelled differently still
        // matches.
        EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder));
    }
}

// The specimen distance file of the assignment test with unknowns: its
// question, then a file appended to, as every text file of Teskin's.
TEST_F(TeskinFiles, TheDistanceFileIsOfferedAskedForAndAppended) {
    analyse();
    load_unknowns();
    const std::filesystem::path folder = work_ / "results";
    std::filesystem::create_directories(folder);
    const std::filesystem::path distances = folder / "distances.txt";
    fe().clear_shown();
    fe().queue_button("Yes");
    fe().queue_file(distances.string());
    fe().queue_cancel();  // the test's own file
    act("RunAssignmentTest");
    const std::vector<rt::ShownDialog> shown = fe().shown();
    // Three dialogs appear: the question, the distance file's put-file dialog, and the test's own
    // put-file dialog, which is cancelled.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, "questdlg");
    EXPECT_EQ(shown[0].title, "All Distances Calculated, Specimens from Means");
    EXPECT_EQ(shown[0].text, "Do you want to save the matrix of distances from each specimen to each group mean?");
    EXPECT_EQ(shown[1].kind, "uiputfile");
    EXPECT_EQ(shown[1].title, "File Name for Distances of all Specimens");
    EXPECT_EQ(shown[1].text, "*.*");
    EXPECT_EQ(shown[1].put_kind, rt::PutFileKind::append);
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder));
    const std::string once = file_bytes(distances);
    EXPECT_TRUE(starts_with(once,
                            "Original Specimens, followed by distances to group means, distances normalized by "
                            "STDEV, and Distances Normalized by the Mean \r\nSpecimen \r\n1 "));
    EXPECT_NE(once.find("Unknown Specimens, followed by distances to group means \r\nSpecimen \r\n1 "),
              std::string::npos);
    const std::size_t lines = static_cast<std::size_t>(std::count(once.begin(), once.end(), '\n'));
    // The count of LFs is 2 header lines, 15 original specimens, 2 header lines and 4 unknowns,
    // which totals 23.
    EXPECT_EQ(lines, 2u + 15u + 2u + 4u);

    // Again into the same file: a second header and block after the first.
    fe().queue_button("Yes");
    fe().queue_file(distances.string());
    fe().queue_cancel();
    act("RunAssignmentTest");
    // The second run appends identical bytes, so the file size exactly doubles.
    EXPECT_EQ(file_bytes(distances).size(), 2 * once.size());

    // Any answer but Yes asks for no file; Cancel writes nothing and keeps the folder.
    rt::cd(work_);
    // A No, a Cancel or an empty answer each leaves the test's own dialog as the only put-file
    // dialog.
    for (const char* answer : {"No", "Cancel", ""}) {
        SCOPED_TRACE(answer);
        fe().clear_shown();
        fe().queue_button(answer);
        fe().queue_cancel();
        act("RunAssignmentTest");
        EXPECT_EQ(dialogs_of_kind("uiputfile"), 1u);  // the test's own file
    }
    fe().queue_button("Yes");
    fe().queue_cancel();
    // Cancelling the distance dialog and then the test's dialog writes nothing, and the folder
    // stays at work_.
    fe().queue_cancel();
    act("RunAssignmentTest");
    EXPECT_EQ(rt::pwd(), work_);
    EXPECT_EQ(file_bytes(distances).size(), 2 * once.size());

    // A file that cannot be written is named, in the saves' words.
    const std::filesystem::path bad = folder / "no such folder" / "distances.txt";
    fe().clear_shown();
    fe().queue_button("Yes");
    fe().queue_file(bad.string());
    fe().queue_cancel();
    act("RunAssignmentTest");
    // The four dialogs are the question, the put-file dialog, the message box, and the test's own
    // put-file dialog. The error is therefore shown before the test asks for its file.
    ASSERT_EQ(fe().shown().size(), 4u);
    EXPECT_EQ(fe().shown()[2].kind, "msgbox");
    EXPECT_EQ(fe().shown()[2].text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
    EXPECT_EQ(rt::pwd(), work_);
}

// grpmean1 by name, asked to offer the distance file, offers it as the
// assignment test does.
TEST_F(TeskinFiles, GrpmeanByNameOffersTheDistanceFile) {
    using rt::Value;
    fe().queue_button("Yes");
    fe().queue_file((work_ / "by_name.txt").string());
    // The traced distances are: group 1 scores 0 and 1 have mean 0.5, and group 2 scores 0.25 and
    // 2.25 have mean 1.25. Specimen 1 at 0 is 0.5 and 1.25 away. Dividing by 2 gives 0.25 and
    // 0.625, and dividing by 5 gives 0.1 and 0.25. These divisors are the entries of the last two
    // matrices. The unknown at 1.25 is 0.75 from group 1 and 0 from group 2.
    rt::feval(
        "grpmean1", 6,
        {Value(rt::Matrix{{0}, {1}, {0.25}, {2.25}}), Value(rt::Matrix{{1}, {1}, {2}, {2}}), Value(rt::Matrix{{1.25}}),
         Value(rt::Matrix{{4}}), Value(1.0), Value(rt::Matrix{{2, 2}}), Value(rt::Matrix{{5, 5}})});
    EXPECT_EQ(file_bytes(work_ / "by_name.txt"),
              crlf("Original Specimens, followed by distances to group means, distances normalized by STDEV, and "
                   "Distances Normalized by the Mean \nSpecimen \n"
                   "1  0.500000  1.250000  -  0.250000  0.625000  -  0.100000  0.250000 \n"
                   "2  0.500000  0.250000  -  0.250000  0.125000  -  0.100000  0.050000 \n"
                   "3  0.250000  1.000000  -  0.125000  0.500000  -  0.050000  0.200000 \n"
                   "4  1.750000  1.000000  -  0.875000  0.500000  -  0.350000  0.200000 \n"
                   "Unknown Specimens, followed by distances to group means \nSpecimen \n"
                   "1  0.750000  0.000000  -  0.375000  0.000000  -  0.150000  0.000000 \n"));
    // The distance file is opened as an append, as the assignment test does.
    EXPECT_EQ(last_dialog().put_kind, rt::PutFileKind::append);
}

}  // namespace
