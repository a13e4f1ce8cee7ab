// The helpers every program's actions use: the window by tags, loads, result
// files and the checks before an action goes on.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "kit_fixture.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/load_rules.hpp"
#include "programs/common/result_files.hpp"
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"

namespace kittest {
namespace {

using WindowHelpers = KitTest;

// The number box's text from the layout reads as landmark count 3. Once it holds "3 4",
// landmark_of gives NaN, numbers_of gives both numbers and number_of throws, because it takes
// exactly one.
TEST_F(WindowHelpers, ReadAndSetControlsByTag) {
    start();
    kit::set_text(tags::FileBox, "File: a.txt \n 3 Specimens");
    EXPECT_EQ(kit::text_of(tags::FileBox), "File: a.txt \n 3 Specimens");
    EXPECT_EQ(kit::landmark_of(tags::NumberBox), 3);
    kit::set_text(tags::NumberBox, "3 4");
    EXPECT_TRUE(std::isnan(kit::landmark_of(tags::NumberBox)));
    EXPECT_EQ(kit::numbers_of(tags::NumberBox), (rt::Matrix{{3, 4}}));
    EXPECT_THROW(kit::number_of(tags::NumberBox), rt::Error);
    kit::set_checked(tags::Dense, true);
    EXPECT_EQ(rt::get_text(kit::find(tags::Dense), "Checked"), "on");
    kit::set_enable(tags::LoadButton, false);
    EXPECT_EQ(rt::get_text(kit::find(tags::LoadButton), "Enable"), "off");
    kit::set_value(tags::TickBox, 1);
    EXPECT_EQ(kit::value_of(tags::TickBox), 1);
    // A group switches every control it names, and only those.
    constexpr kit::ControlGroup boxes{tags::NumberBox, tags::RefAngleBox};
    // Switching a group off must touch only its two members: FileBox, outside the group, stays on,
    // and switching the group back on restores both members.
    kit::set_enable(boxes, false);
    EXPECT_EQ(rt::get_text(kit::find(tags::NumberBox), "Enable"), "off");
    EXPECT_EQ(rt::get_text(kit::find(tags::RefAngleBox), "Enable"), "off");
    EXPECT_EQ(rt::get_text(kit::find(tags::FileBox), "Enable"), "on");
    kit::set_enable(boxes, true);
    EXPECT_EQ(rt::get_text(kit::find(tags::NumberBox), "Enable"), "on");
    EXPECT_EQ(rt::get_text(kit::find(tags::RefAngleBox), "Enable"), "on");

    // A tag no window holds (its window closed) reads as nothing and takes
    // no change.
    constexpr kit::Tag nowhere{"Nowhere"};
    // An unknown tag reads as empty text and value 0, and setting it is quietly ignored rather
    // than raising an error.
    EXPECT_EQ(kit::text_of(nowhere), "");
    EXPECT_EQ(kit::value_of(nowhere), 0);
    EXPECT_NO_THROW(kit::set_text(nowhere, "x"));
    EXPECT_NO_THROW(kit::set_value(nowhere, 1));
}

// The pointer is restored even when the scope is left by an exception, so the guard must undo its
// change in its destructor and not only on a normal return.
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

// The window an action came from is emptied, whichever window is current;
// the current figure and axes stay, and no window gains axes.
TEST_F(WindowHelpers, ClearPictureEmptiesTheWindowOfTheAction) {
    start();
    const rt::Handle ax = kit::find(tags::axes1);
    rt::axes(ax);
    rt::plot(rt::Matrix{{1.0}, {2.0}}, rt::Matrix{{1.0}, {2.0}}, "ro");
    rt::title("Old sample");
    // Opening KitAux makes it the current figure, so a clear that simply followed the current
    // figure would miss axes1; the scope below names LoadButton as the control the action came
    // from.
    const rt::Handle aux = rt::openfig("KitAux", "reuse");  // a window without axes, now current
    {
        const rt::CallbackScope scope(kit::find(tags::LoadButton));
        kit::clear_picture();
    }
    EXPECT_TRUE(rt::graphics().object(ax).children.empty());
    EXPECT_EQ(rt::current_figure(), aux);
    EXPECT_TRUE(rt::findobj(aux, {{"Type", rt::Value("axes")}}).empty());

    // Without a control: the current window.
    rt::axes(ax);
    // With no callback scope, clear_picture falls back to the current window. rt::axes(ax) has
    // just made axes1's window current again, and gca must still be ax afterwards.
    rt::plot(1.0, 1.0, "k.");
    kit::clear_picture();
    EXPECT_TRUE(rt::graphics().object(ax).children.empty());
    EXPECT_EQ(rt::gca(), ax);
}

using Loads = KitTest;

// Each refusal adds a message box after the file dialog, while Cancel adds nothing after it:
// shown() holds exactly one entry.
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
    // rfind(prefix, 0) == 0 checks that the message begins with the prefix; the reader's own
    // detail inside the parentheses is left unchecked, and only the file name is looked for.
    EXPECT_EQ(refusal.rfind("The file could not be read (", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("words.txt"), std::string::npos) << refusal;

    // A folder chosen as the file: named as the dialog named it, and said to be a folder.
    std::filesystem::create_directories(work_ / "a folder");
    fe().queue_file((work_ / "a folder").string());
    EXPECT_FALSE(kit::choose_and_read());
    EXPECT_EQ(fe().shown().back().text,
              "The file a folder could not be opened (it is a folder, not a file), Please try another file");

    fe().queue_file("numbers.txt");
    // The custom cannot_open text is never shown, because numbers.txt opens and reads as a 2 x 3
    // matrix.
    const auto f = kit::choose_and_read({.cannot_open = "never %s"});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->y, (rt::Matrix{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(f->fn, "numbers.txt");
}

// Each way of reading a TPS file takes its own reader and column: a swapped or
// dropped option shows as the wrong dialog, unscaled rows or a missing size.
TEST_F(Loads, TpsReadingNamesTheReaderAndTheSizeColumn) {
    start();
    // Three landmarks (0,0), (3,0), (0,4) with SCALE=2. Their centroid is (1, 4/3), and the
    // squared distances to it sum to 25/9 + 52/9 + 73/9 = 50/3, so the centroid size is
    // sqrt(50/3).
    std::ofstream(work_ / "scaled.tps") << "LM=3 a\n0 0\n3 0\n0 4\nSCALE=2\n";
    const double s = std::sqrt(50.0 / 3.0);
    const char* const plain = "Specify TPS file to load";
    const char* const with_scale = "Specify TPS (with scale factor) file to load";
    struct Case {
        kit::TpsReading reading;
        const char* dialog;
        rt::Matrix y;
    };
    // scaled multiplies every coordinate by the SCALE factor 2, giving 6 and 8 and a size of 2s;
    // append_cs adds the size as a seventh column; and scaled alone decides which dialog title is
    // shown.
    const Case cases[] = {
        {{}, plain, rt::Matrix{{0, 0, 3, 0, 0, 4}}},
        {{.append_cs = true}, plain, rt::Matrix{{0, 0, 3, 0, 0, 4, s}}},
        {{.scaled = true}, with_scale, rt::Matrix{{0, 0, 6, 0, 0, 8}}},
        {{.scaled = true, .append_cs = true}, with_scale, rt::Matrix{{0, 0, 6, 0, 0, 8, 2 * s}}},
    };
    for (const Case& c : cases) {
        fe().queue_file((work_ / "scaled.tps").string());
        const auto load = kit::choose_and_read_tps(c.reading);
        ASSERT_TRUE(load) << c.dialog;
        EXPECT_EQ(fe().shown().back().title, c.dialog);
        EXPECT_TRUE(rt_test::near(load->y, c.y)) << c.dialog;
        EXPECT_EQ(load->fname, "scaled.tps");
    }
}

// What a chosen path names when it is no regular file: every load names the
// file as the dialog did and says what it is in its message box, without
// waiting on it, and changes nothing (not even the current folder), whatever
// a program's text for a reader's complaint. A pipe that nobody reads cannot
// take a save.
TEST_F(Loads, APipeADeviceOrAFolderIsRefusedForWhatItIs) {
    start();
    const auto fifo = work_ / "pipe";
    // A named pipe with no writer would block an ordinary open for reading, so each load must
    // recognise it as a pipe before opening it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(work_ / "sub");
    struct Case {
        std::filesystem::path path;
        std::string said;
    };
    const Case cases[] = {
        {fifo, "The file pipe could not be opened (it is a named pipe, not a file), Please try another file"},
        {"/dev/null", "The file null could not be opened (it is a device, not a file), Please try another file"},
        {work_ / "sub", "The file sub could not be opened (it is a folder, not a file), Please try another file"},
    };
    // Moving into sub first means a load that changed folder would leave pwd elsewhere; sub is
    // also one of the paths chosen, so even choosing the current folder must not move.
    rt::cd(work_ / "sub");
    ::alarm(20);  // a load that waits ends the test here
    for (const Case& c : cases) {
        fe().queue_file(c.path.string());
        EXPECT_FALSE(kit::choose_and_read());
        EXPECT_EQ(last_dialog().text, c.said);
        fe().queue_file(c.path.string());
        // Even with a program-supplied reader complaint, the message for a non-regular path is the
        // kit's own "could not be opened" text.
        EXPECT_FALSE(kit::choose_and_read_tps({}, {.cannot_read = "%s, Please try another file"}));
        EXPECT_EQ(last_dialog().text, c.said);
        EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_ / "sub"));
    }
    fe().queue_file(fifo.string());
    // Nothing reads the pipe, so opening it for writing cannot succeed; the message names the full
    // path, unlike the loads, which name only the last component.
    kit::save(rt::Matrix{{1}}, "", "Save it", [](rt::FileWriter& f) { f.write("1\n"); });
    EXPECT_EQ(last_dialog().text,
              "The file " + fifo.string() + " could not be opened for writing (no program is reading it)");
    ::alarm(0);
    // After the loads and the failed save, work_ must hold nothing besides the pipe and sub, which
    // proves no temporary or partial file was left behind.
    EXPECT_EQ(rt_test::other_files(work_, {"pipe", "sub"}), std::vector<std::string>{});
}

using ResultFiles = KitTest;

TEST_F(ResultFiles, RowsEndAsTheProgramEndsThem) {
    struct Case {
        const char* row_end;
        const char* bytes;  // text mode: every line end is CR LF
    };
    // In the expected bytes each number is followed by a blank. The first row end adds a blank, a
    // line end and another blank, so the next row starts with a blank; the second adds a blank and
    // a line end only.
    const Case cases[] = {{kit::row_end_blank_line_blank, "1 2.5  \r\n -0.0001 1e+06  \r\n "},
                          {kit::row_end_blank_line, "1 2.5  \r\n-0.0001 1e+06  \r\n"}};
    for (const Case& c : cases) {
        const auto path = work_ / "rows.txt";
        rt::FileWriter f = rt::FileWriter::open(path, "wt");
        kit::write_rows(f, rt::Matrix{{1, 2.5}, {-0.0001, 1e6}}, c.row_end);
        f.commit();
        EXPECT_EQ(file_bytes(path), c.bytes);
    }
}

TEST_F(ResultFiles, SaveChecksFirstAndNamesTheFileItCannotOpen) {
    start();
    const auto write = [](rt::FileWriter& f) { kit::write_row(f, rt::Matrix{{7}}, kit::row_end_blank_line); };

    // An empty result matrix shows the given text and returns before any file dialog, so no file
    // can be created or truncated.
    kit::save(rt::Matrix(), "Nothing has been calculated", "Save it", write);
    ASSERT_EQ(fe().shown().size(), 1u);  // no dialog, so no file touched
    EXPECT_EQ(fe().shown()[0].kind, "msgbox");
    EXPECT_EQ(fe().shown()[0].text, "Nothing has been calculated");

    const auto bad = work_ / "no such folder" / "x.txt";
    fe().queue_file(bad.string());
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_EQ(fe().shown().back().text,
              "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");

    const auto sub = work_ / "sub";
    std::filesystem::create_directories(sub);
    fe().queue_file((sub / "kept.txt").string());
    // change_folder = false writes into sub but leaves pwd at work_; the next save, using the
    // default, moves pwd to sub.
    kit::save(rt::Matrix{{1}}, "", "Save it", write, {.change_folder = false});
    EXPECT_EQ(file_bytes(sub / "kept.txt"), "7  \r\n");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), work_));

    fe().queue_file((sub / "moved.txt").string());
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), sub));

    // After Cancel, exactly one new entry (the dialog itself) is shown: no message box and no
    // write.
    fe().queue_cancel();
    const std::size_t shown = fe().shown().size();
    kit::save(rt::Matrix{{1}}, "", "Save it", write);
    EXPECT_EQ(fe().shown().size(), shown + 1);  // the dialog, nothing after it
}

// A save that cannot be completed: the old file stays and a message box
// names it with the reason the system gave; an error of the writer that is
// no write failure still passes on.
TEST_F(ResultFiles, ASaveThatCannotBeCompletedKeepsTheOldFileAndSaysWhy) {
    start();
    const auto path = work_ / "scores.txt";
    std::ofstream(path) << "the old scores\n";
    // 2000 x 10 values of at least "1.25 " each come to at least 100000 bytes, far past the 4096
    // given to the helper, so the write must fail partway and the old file must be kept.
    const auto many_rows = [](rt::FileWriter& f) { kit::write_rows(f, rt::Matrix::Constant(2000, 10, 1.25), " \n"); };
    expect_full_disk_keeps(path, 4096,
                           "The file " + path.string() +
                               " could not be written (the file is larger than this system allows), so nothing was "
                               "saved and any earlier file of that name is unchanged",
                           [&] { kit::save(rt::Matrix{{1}}, "", "Save it", many_rows); });
    // The failed save leaves no temporary file beside scores.txt in work_.
    EXPECT_EQ(rt_test::other_files(work_, {"scores.txt"}), std::vector<std::string>{});

    // On Linux, writes to /dev/full fail with "no space left on device", which the save reports as
    // a full disk; the check runs only where the device exists.
    if (std::filesystem::exists("/dev/full")) {
        fe().queue_file("/dev/full");
        kit::save(rt::Matrix{{1}}, "", "Save it", many_rows, {.change_folder = false});
        EXPECT_EQ(last_dialog().text,
                  "The file /dev/full could not be written (the disk is full), so nothing was saved and any earlier "
                  "file of that name is unchanged");
    }

    // The writer raises an rt::Error that is not a write failure. save lets it escape instead of
    // turning it into a message box, and scores.txt still holds its old bytes.
    fe().queue_file(path.string());
    EXPECT_THROW(kit::save(rt::Matrix{{1}}, "", "Save it", [](rt::FileWriter&) { rt::errors::index_out_of_range(); }),
                 rt::Error);
    EXPECT_EQ(file_bytes(path), "the old scores\n");
}

// Each check names the first rule broken, with the numbers that break it.
TEST(LoadRules, LandmarkDataFilesNameTheRuleTheyBreak) {
    const double nan = std::nan("");
    struct Case {
        rt::Matrix y;
        const char* fault;  // nullptr: accepted
    };
    // A row is x and y for each landmark, then the centroid size, so the column count is 2k+1: 4
    // columns is even, 5 gives 2 landmarks and 3 gives 1.
    const Case cases[] = {
        {rt::Matrix::Zero(3, 4),
         "it has an even number of columns (4), where x and y of each landmark and then the centroid size make an odd "
         "number"},
        {rt::Matrix::Zero(3, 5), "it has 2 landmarks, fewer than 3"},
        {rt::Matrix::Zero(3, 3), "it has 1 landmark, fewer than 3"},
        {rt::Matrix::Zero(1, 7), "it has 1 specimen, fewer than 2"},
        {rt::Matrix{{1, 2, 3, 4, 5, 6, 1}, {1, 2, nan, 4, 5, 6, 1}}, "specimen 2 holds NaN, which is not a number"},
        // Specimens without a centroid size cannot be superimposed.
        {rt::Matrix{{0, 0, 1, 0, 0, 1, 1}, {2, 2, 2, 2, 2, 2, 1}},
         "specimen 2 has all its landmarks at one point, so its centroid size is 0"},
        {rt::Matrix{{0, 0, 1, 0, 0, 1, 1}, {1e-300, 0, 2e-300, 0, 0, 3e-300, 1}},
         "the landmarks of specimen 2 lie too close together for its centroid size to be computed (it comes out as "
         "0)"},
        {rt::Matrix{{1e300, 0, -1e300, 0, 0, 1e300, 1}, {0, 0, 1, 0, 0, 1, 1}},
         "the coordinates of specimen 1 are too large for its centroid size to be computed (it exceeds the largest "
         "number)"},
        {rt::Matrix{{0, 0, 1, 0, 0, 1, 1}, {1e-150, 0, 2e-150, 0, 0, 3e-150, 1}}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> fault = kit::landmark_data_fault(c.y, 2);
        if (c.fault) {
            EXPECT_EQ(fault.value_or("(accepted)"), c.fault) << c.y;
        } else {
            EXPECT_FALSE(fault) << *fault;
        }
    }
    // The second argument is the least number of specimens: with 1, a single specimen is accepted,
    // while the row of cases above is refused with 2.
    EXPECT_FALSE(kit::landmark_data_fault(rt::Matrix{{0, 0, 1, 0, 0, 1, 1}}, 1));
}

TEST(LoadRules, ReferenceFormsNeedASizeAndDistinctLandmarks) {
    EXPECT_FALSE(kit::reference_form_fault(rt::Matrix{{0, 0, 1, 0, 0, 1, 1}}));
    EXPECT_EQ(kit::reference_form_fault(rt::Matrix{{0, 0, 1, 0, 0, 1, -std::numeric_limits<double>::infinity()}}),
              "the reference form holds -Inf, which is not a number");
    EXPECT_EQ(kit::reference_form_fault(rt::Matrix{{1, 1, 1, 1, 1, 1, 1}}),
              "the reference form has all its landmarks at one point, so its centroid size is 0");
    // Nine columns are four landmarks and a size: (0,0), (1,0), (1,0), (0,1). Landmarks 2 and 3
    // coincide, though the centroid size is not zero.
    EXPECT_EQ(kit::reference_form_fault(rt::Matrix{{0, 0, 1, 0, 1, 0, 0, 1, 1}}),
              "landmarks 2 and 3 of the reference form lie at one point, where the thin-plate spline needs distinct "
              "landmarks");
}

TEST(LoadRules, GroupListsNameTheRuleAndTheSymbolsInForce) {
    const kit::SymbolsInForce table{3, "the group code table in force has 3 rows"};
    struct Case {
        rt::Matrix g;
        const char* fault;
    };
    // Each entry must be a whole number of at least 1 and at most the table's row count, 3. Values
    // close to a whole number are shown with as many digits as set them apart, so
    // 0.99999999999999989 prints as 0.9999999999999999.
    const Case cases[] = {
        {rt::Matrix{{1}, {2}}, "it has 2 group numbers for the 3 specimens"},
        {rt::Matrix{{1, 1}, {2, 2}, {3, 3}}, "it has 2 columns, where a group list has one group number a line"},
        {rt::Matrix{{1}, {2.5}, {3}}, "entry 2 (2.5) is not a whole group number of 1 or more"},
        {rt::Matrix{{0}, {1}, {1}}, "entry 1 (0) is not a whole group number of 1 or more"},
        // Never a number the list takes: the digits that tell it from one.
        {rt::Matrix{{1}, {2.0000001}, {3}}, "entry 2 (2.0000001) is not a whole group number of 1 or more"},
        {rt::Matrix{{1}, {2}, {0.99999999999999989}},
         "entry 3 (0.9999999999999999) is not a whole group number of 1 or more"},
        {rt::Matrix{{1}, {2}, {4}},
         "entry 3 is group 4, but the group code table in force has 3 rows, for groups 1 to 3"},
        {rt::Matrix{{1}, {2}, {3}}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> fault = kit::group_list_fault(c.g, 3, table);
        if (c.fault) {
            EXPECT_EQ(fault.value_or("(accepted)"), c.fault) << c.g;
        } else {
            EXPECT_FALSE(fault) << *fault;
        }
    }
}

TEST(LoadRules, GroupCodeTablesNameTheValueOutOfRange) {
    // Columns are red, green, blue, marker number, marker size and fill flag. Rows and columns are
    // indexed from 0 here, while messages count rows from 1, so row 1 in a case is "row 2".
    const rt::Matrix good{{1, 0, 0, 2, 7, 1}, {0, 0, 1, 6, 7, 0}};
    EXPECT_FALSE(kit::group_code_fault(good));
    struct Case {
        rt::Index row, col;
        double value;
        const char* fault;
    };
    const Case cases[] = {
        {1, 1, 1.5, "row 2 has green 1.5, where colours run from 0 to 1"},
        {0, 3, 14, "row 1 has marker number 14, where markers run from 1 to 13"},
        {0, 3, 2.5, "row 1 has marker number 2.5, where markers run from 1 to 13"},
        {1, 4, 0, "row 2 has marker size 0, where sizes run above 0 to 100"},
        {1, 4, 1e308, "row 2 has marker size 1e+308, where sizes run above 0 to 100"},
        {1, 4, 100.5, "row 2 has marker size 100.5, where sizes run above 0 to 100"},
        {1, 4, std::nan(""), "row 2 has marker size NaN, where sizes run above 0 to 100"},
        {1, 4, 100, nullptr},
        {1, 4, 0.25, nullptr},
        {1, 5, std::nan(""), "row 2 has fill flag NaN, where the flag is 0 (open) or 1 (filled)"},
        {0, 5, 0.5, "row 1 has fill flag 0.5, where the flag is 0 (open) or 1 (filled)"},
        {0, 5, 2, "row 1 has fill flag 2, where the flag is 0 (open) or 1 (filled)"},
        // Values whose short form the table would take are named with the
        // digits that tell them from it, and only then.
        {1, 4, 100.0000001, "row 2 has marker size 100.0000001, where sizes run above 0 to 100"},
        {1, 4, 100.00000000000001, "row 2 has marker size 100.00000000000001, where sizes run above 0 to 100"},
        {1, 4, -1e-300, "row 2 has marker size -1e-300, where sizes run above 0 to 100"},
        {0, 0, 1.0000001, "row 1 has red 1.0000001, where colours run from 0 to 1"},
        {0, 2, -0.000000001, "row 1 has blue -1e-09, where colours run from 0 to 1"},
        {0, 3, 12.9999999, "row 1 has marker number 12.9999999, where markers run from 1 to 13"},
        {0, 5, 0.0000001, "row 1 has fill flag 1e-07, where the flag is 0 (open) or 1 (filled)"},
        {0, 5, 1.0000001, "row 1 has fill flag 1.0000001, where the flag is 0 (open) or 1 (filled)"},
    };
    for (const Case& c : cases) {
        rt::Matrix t = good;
        t(c.row, c.col) = c.value;
        // Each case changes one cell of the valid table, and "(accepted)" stands in on both sides
        // for no fault, so a single string comparison covers both outcomes.
        EXPECT_EQ(kit::group_code_fault(t).value_or("(accepted)"), c.fault ? c.fault : "(accepted)") << c.value;
    }
}

TEST(Guards, WholeNumbersInRange) {
    struct Case {
        rt::Matrix typed;
        int expected;
    };
    const double nan = std::nan("");
    // Only a single whole number from 1 to 5 comes back as itself; 6, 0, 2.5, NaN, two values or
    // an empty matrix all give 0.
    const Case cases[] = {{rt::Matrix{{3}}, 3},   {rt::Matrix{{1}}, 1},    {rt::Matrix{{5}}, 5},
                          {rt::Matrix{{6}}, 0},   {rt::Matrix{{0}}, 0},    {rt::Matrix{{2.5}}, 0},
                          {rt::Matrix{{nan}}, 0}, {rt::Matrix{{1, 2}}, 0}, {rt::Matrix(0, 0), 0}};
    for (const Case& c : cases) EXPECT_EQ(kit::whole_number_from(c.typed, 1, 5), c.expected) << c.typed;
}

TEST(Guards, GlobalsTestedAsTheSwitchyardTestsThem) {
    EXPECT_FALSE(kit::has_value(rt::Matrix()));
    // is_true needs every element nonzero and is false for an empty matrix; all_finite is false as
    // soon as any element is NaN or infinite.
    EXPECT_FALSE(kit::is_true(rt::Matrix()));
    EXPECT_TRUE(kit::is_true(rt::Matrix{{1, 2}}));
    EXPECT_FALSE(kit::is_true(rt::Matrix{{1, 0}}));
    EXPECT_TRUE(kit::all_finite(rt::Matrix{{1, -2}}));
    EXPECT_FALSE(kit::all_finite(rt::Matrix{{1, std::nan("")}}));
    EXPECT_FALSE(kit::all_finite(rt::Matrix{{1, INFINITY}}));
}

}  // namespace
}  // namespace kittest
