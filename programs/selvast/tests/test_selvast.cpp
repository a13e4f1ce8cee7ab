// Selvast: its record, the distances, the saves and the order in which the
// controls are enabled.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/dispatch.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/result_files.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/selvast/formtrad2.hpp"
#include "programs/selvast/messages.hpp"
#include "runtime/calls.hpp"
#include "runtime/tests/source_paths.hpp"
#include "runtime/text.hpp"
#include "selvast_fixture.hpp"
#include "tps/tests/keyword_lines.hpp"

namespace {

TEST(SelvastFormtrad2, DistancesAtEachSpecimensOwnSize) {
    const double cs = std::sqrt(50.0 / 3);  // the centroid size of (0,0), (3,0), (0,4)
    const rt::Matrix pairs{{1, 2}, {1, 3}, {2, 3}};
    struct Case {
        rt::Matrix row;
        double scale;  // of the distances 3, 4 and 5
    };
    const double u = 1 / cs;  // the triangle turned a quarter, moved, at unit size
    const Case cases[] = {
        {rt::Matrix{{0, 0, 3, 0, 0, 4, cs}}, 1},
        {rt::Matrix{{0, 0, 3, 0, 0, 4, 2 * cs}}, 2},
        {rt::Matrix{{7 * u, 2 * u, 7 * u, 5 * u, 3 * u, 2 * u, cs}}, 1},
    };
    for (const Case& c : cases) {
        const rt::Matrix y = selvast::formtrad2(c.row, pairs);
        ASSERT_EQ(y.cols(), 4);
        for (int p = 0; p < 3; ++p) EXPECT_NEAR(y(0, p), c.scale * (3 + p), 1e-12);
        EXPECT_EQ(y(0, 3), c.row(0, 6));
    }
    const rt::Matrix row{{0, 0, 3, 0, 0, 4, cs}};
    EXPECT_EQ(selvast::formtrad2(row, rt::Matrix{{2, 2}})(0, 0), 0);  // one landmark twice
    const rt::Matrix twice = selvast::formtrad2(row, rt::Matrix{{1, 3}, {1, 3}});
    EXPECT_EQ(twice(0, 0), twice(0, 1));
    const rt::Matrix none = selvast::formtrad2(row, rt::Matrix(0, 2));  // no pairs: the cs alone
    EXPECT_EQ(none, (rt::Matrix{{cs}}));
    EXPECT_TRUE(std::isnan(selvast::formtrad2(rt::Matrix{{1, 1, 1, 1, 1, 1, 5}}, pairs)(0, 0)));
    for (const rt::Matrix& bad : {rt::Matrix{{1, 4}}, rt::Matrix{{0, 2}}, rt::Matrix{{1.5, 2}}})
        EXPECT_THROW(selvast::formtrad2(row, bad), rt::Error);
}

using SelvastProgram = SelvastTest;

TEST_F(SelvastProgram, RecordHolds24FunctionsAnd26Modules) {
    const rt::RegistrationRecord& r = program_->record();
    EXPECT_EQ(r.function_count, 24);
    EXPECT_EQ(r.module_count, 26);
    const auto& f = program_->functions();
    EXPECT_EQ(f[0].name, "selvast");
    EXPECT_EQ(f[0].locals->count, 0);
    EXPECT_EQ(f[1].name, "selvhand");
    EXPECT_EQ(f[1].nin, 1);
    EXPECT_EQ(f[1].nout, 0);
    EXPECT_EQ(f[13].name, "formtrad2");
    EXPECT_EQ(f[15].name, "gettpsfile2");
    EXPECT_EQ(f[15].nout, 3);
    EXPECT_EQ(f[23].name, "iskeyword");
    // The window takes the controls' background colour at start.
    EXPECT_EQ(rt::get(kit::find(tags::Selvast), "Color").matrix(),
              rt::get(rt::root_handle, "defaultUicontrolBackgroundColor").matrix());
}

// The traditional-measurements variant of getconsensus: the mean is not
// brought back to unit size, and the test is 2^-26 per coordinate.
TEST_F(SelvastProgram, ItsConsensusKeepsThePlainMean) {
    const rt::Matrix x{{0, 0, 3, 0, 0, 4, 1}, {0, 0, 3.3, 0.2, 0, 4, 1}, {0.1, 0, 3, 0, 0, 4.2, 1}};
    const rt::List out = rt::feval("getconsensus", 2, {rt::Value(x)});
    const rt::Matrix y = out[0].matrix();
    double ss = 0;
    for (int j = 0; j < 6; ++j) ss += y(0, j) * y(0, j);
    EXPECT_LT(ss, 1);  // a mean of unit-size forms, not rescaled
}

TEST_F(SelvastProgram, SavesWriteEveryRowWithTwoBlanksBeforeTheLineEnd) {
    measure();
    state().traddata = rt::Matrix{{3, 4, 10}, {1, 2, 7}};
    struct Case {
        const char* action;
        const char* title;
        const char* bytes;
        bool save_enabled_after;
    };
    const Case cases[] = {
        {"SaveLogLengths", "File Name for Log Transformed Traditional Dataset",
         "1.09861 1.38629 10  \r\n0 0.693147 7  \r\n", true},
        {"SaveConstrained", "File Name for Constrained Traditional Dataset",
         "0.6 0.8 10  \r\n0.447214 0.894427 7  \r\n", false},
        {"SaveLengths", "File Name for Traditional Dataset", "3 4 10  \r\n1 2 7  \r\n", false},
    };
    rt::cd(SHAPES_TEST_DATA);
    for (const Case& c : cases) {
        rt::set(kit::find(tags::Save), "Enable", rt::Value("on"));
        const auto path = work_ / (std::string(c.action) + ".txt");
        fe().queue_file(path.string());
        act(c.action);
        EXPECT_EQ(last_dialog().title, c.title);
        EXPECT_EQ(file_bytes(path), c.bytes) << c.action;
        EXPECT_EQ(enabled(tags::Save), c.save_enabled_after) << c.action;
    }
    // The saves keep the current folder.
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), SHAPES_TEST_DATA));
}

TEST_F(SelvastProgram, ASaveThatFailsOrIsCancelledLeavesTheSaveControlsOn) {
    measure();
    ASSERT_TRUE(enabled(tags::Save));
    fe().queue_cancel();
    act("SaveConstrained");
    EXPECT_TRUE(enabled(tags::Save));
    const auto path = work_ / "no such folder" / "lengths.txt";
    fe().queue_file(path.string());
    act("SaveLengths");
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text,
              "The file " + path.string() + " could not be opened for writing (its folder does not exist)");
    EXPECT_TRUE(enabled(tags::Save));
    EXPECT_TRUE(enabled(tags::SaveLog));
    // Every row written, the file not: the controls stay on.
    const auto full = work_ / "lengths.txt";
    std::ofstream(full) << "old\n";
    expect_full_disk_keeps(
        full, 16,
        "The file " + full.string() +
            " could not be written (the file is larger than this system allows), so nothing was saved and any "
            "earlier file of that name is unchanged",
        [&] { act("SaveLengths"); });
    EXPECT_TRUE(enabled(tags::Save));
    EXPECT_TRUE(enabled(tags::SaveLog));
}

TEST_F(SelvastProgram, ANewSampleMakesTheLastLengthsStale) {
    measure();
    act("Clear");
    act_with_file("GetData", "sample.txt");
    const std::size_t before = dialogs();
    act("SaveLengths");
    EXPECT_EQ(dialogs(), before + 1);
    EXPECT_EQ(last_dialog().text, selvast::messages::not_calculated);
    // The protocol kept from before measures the new sample at once.
    act("CalcLengths");
    EXPECT_EQ(state().traddata.rows(), 3);
}

// Lengths that have no logarithm, or a specimen whose lengths have no sum of
// squares to divide by, are named before the save's dialog: no file is
// written with -Inf or NaN in it. Raw lengths of 0 are saved as they are.
TEST_F(SelvastProgram, SavesOfLengthsWithoutALogarithmOrSizeAreRefused) {
    measure();
    struct Case {
        rt::Matrix lengths;  // of the first two lengths of protocol.txt: landmarks 1 to 2, 1 to 3
        const char* action;
        std::string message;  // empty: saved
    };
    const Case cases[] = {
        {rt::Matrix{{3, 4, 10}, {0, 2, 7}}, "SaveLogLengths",
         rt::format(selvast::messages::log_of_zero, 1.0, 2.0, 2.0)},
        {rt::Matrix{{3, 4, 10}, {2, 0, 7}}, "SaveLogLengths",
         rt::format(selvast::messages::log_of_zero, 1.0, 3.0, 2.0)},
        {rt::Matrix{{0, 0, 10}, {1, 2, 7}}, "SaveConstrained", rt::format(selvast::messages::all_lengths_zero, 1.0)},
        {rt::Matrix{{3, 0, 10}, {1, 2, 7}}, "SaveConstrained", ""},
        {rt::Matrix{{0, 0, 10}, {1, 2, 7}}, "SaveLengths", ""},
    };
    const auto path = work_ / "lengths.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        state().traddata = c.lengths;
        std::filesystem::remove(path);
        fe().clear_shown();
        if (c.message.empty()) {
            act_with_file(c.action, path.string());
            EXPECT_EQ(last_dialog().kind, "uiputfile");
            EXPECT_TRUE(std::filesystem::exists(path));
            continue;
        }
        act(c.action);  // with no file queued: a dialog would end it with an error
        ASSERT_EQ(dialogs(), 1u);
        EXPECT_EQ(last_dialog().text, c.message);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The status line says what Calculate did, which otherwise shows only in
// the buttons it switches.
TEST_F(SelvastProgram, CalculatingTheLengthsSaysHowManyInTheStatusLine) {
    measure();
    ASSERT_FALSE(fe().statuses().empty());
    EXPECT_EQ(fe().statuses().back(), "Lengths calculated: 3 lengths of 3 specimens");
    EXPECT_EQ(dialogs(), 2u);  // the two loads' file dialogs, no message box
}

TEST_F(SelvastProgram, ARefusedProtocolChangesNothing) {
    measure();
    const rt::Matrix before = state().tlengths;
    const std::size_t children = axes_children();
    // A landmark number that only its last digits keep from 3 is named with them.
    std::ofstream(work_ / "protocol_near.txt", std::ios::binary) << "1 1 2\n2 3.0000000001 1\n";
    const std::pair<std::string, std::string> cases[] = {
        {"protocol_beyond.txt", rt::format(selvast::messages::protocol_row, 2.0, 3.0, "1", "4")},
        {(work_ / "protocol_near.txt").string(),
         rt::format(selvast::messages::protocol_row, 2.0, 3.0, "3.0000000001", "1")},
        // A length from landmark 1 to itself: 0 in every specimen.
        {"protocol_zero.txt", rt::format(selvast::messages::protocol_self, 1.0, 1.0)},
    };
    for (const auto& [file, message] : cases) {
        act_with_file("GetLengths", file);
        EXPECT_EQ(last_dialog().text, message) << file;
        EXPECT_EQ(state().tlengths, before) << file;
        EXPECT_EQ(axes_children(), children) << file;
        EXPECT_EQ(text(tags::LengthBox), "protocol.txt\n  3 Lengths requested") << file;
        EXPECT_FALSE(enabled(tags::Calc)) << file;
    }
}

// Before a sample, and after Clear (which keeps the protocol and the last
// lengths), every action that measures, draws or saves names loading the
// landmark data, the step the enabled buttons offer, before any dialog.
TEST_F(SelvastProgram, EveryActionWithoutASampleSaysToLoadOne) {
    const std::set<std::string> need_nothing = {"GetData", "GetTPSData", "GetTPSScale", "Exit", "Clear"};
    const auto& actions = selvast::definition().switchyard.actions;
    expect_every_action_says(actions, need_nothing, kit::no_sample_text, "at start");
    measure();
    act("Clear");
    expect_every_action_says(actions, need_nothing, kit::no_sample_text, "after Clear");
    // With a sample and no protocol, the protocol comes next.
    act_with_file("GetData", "sample.txt");
    state().tlengths.resize(0, 0);
    for (const char* action : {"SaveLengths", "CalcLengths", "PlotProtocol"}) {
        act(action);
        EXPECT_EQ(last_dialog().text, selvast::messages::no_protocol) << action;
    }
}

// A file the TPS reader cannot read at all (here a folder) is refused like
// one it rejects, and the sample loaded before stays.
TEST_F(SelvastProgram, ATPSFileThatCannotBeReadIsRefused) {
    act_with_file("GetTPSData", "sample.tps");
    const rt::Matrix before = state().data;
    const std::filesystem::path folder = work_ / "a folder.tps";
    std::filesystem::create_directories(folder);
    fe().queue_file(folder.string());
    act("GetTPSScale");
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text,
              "The file a folder.tps could not be opened (it is a folder, not a file), Please try another file");
    EXPECT_EQ(state().data, before);
}

// Files and specimens that cannot be measured: refused in a message box that
// names the record or specimen and the rule, with the sample, the lengths, the
// picture and the controls left as they were.
TEST_F(SelvastProgram, HostileInputsChangeNothing) {
    struct Case {
        const char* action;
        const char* bytes;  // written as in.tps, then chosen in the action's file dialog
        const char* then;   // an action after a load that passes, refused in its place
        std::string message;
    };
    const std::string unreadable = "Record ";
    const std::string tps = "The TPS file loaded cannot be measured: record ";
    const std::string specimen = "The file loaded cannot be measured: specimen ";
    const std::string end = ", Please try another file";
    const Case cases[] = {
        {"GetTPSData", "LM=3\n0 0\n3 0\n0 4\nLM=3\n0 0\n3 0\n0 4\n1 1\n", nullptr,
         unreadable + "2 of the TPS file in.tps holds 8 coordinate values where 6 are needed" + end},
        {"GetTPSData", "LM=3\n0 0\n3 0 1\n0 4\n", nullptr,
         unreadable + "1 of the TPS file in.tps holds 7 coordinate values where 6 are needed" + end},
        {"GetTPSData", "LM=0\nCURVES=1\nPOINTS=2\n0 0\n1 1\n", nullptr,
         unreadable +
             "1 of the TPS file in.tps has no landmarks (LM=0): it is an outline-only record, and only "
             "landmarks can be analysed" +
             end},
        {"GetTPSScale", "LM3=3\n0 0 0\n3 0 0\n0 4 0\n", nullptr,
         "The file in.tps holds 3-D landmarks (LM3=): it is a 3-D TPS file, and only 2-D landmarks can be analysed" +
             end},
        // In Quorvid's words, as every refusal of the TPS reader.
        {"GetTPSScale", "LM=3\n0 0\n3 0\n0 4\n", nullptr, "Record 1 of the TPS file in.tps has no SCALE= line" + end},
        {"GetTPSData", "LM=3\n0 0\n3 0\n0 4\nLM=3\n0 0\n0 0\n0 0\nSCALE=0\n", nullptr,
         tps + "2 of the TPS file in.tps has all its landmarks at one point, so its centroid size is 0" + end},
        {"GetTPSScale", "LM=3\n0 0\n3 0\n0 4\nSCALE=1\nLM=3\n0 0\n0 0\n0 0\nSCALE=0\n", nullptr,
         "The SCALE= line of record 2 of the TPS file in.tps holds 0, where a scale factor is a number above 0" + end},
        {"GetTPSScale", "LM=3\n0 0\n3 0\n0 4\nSCALE=-2\n", nullptr,
         "The SCALE= line of record 1 of the TPS file in.tps holds -2, where a scale factor is a number above 0" + end},
        {"GetTPSScale", "LM=3\n0 0\n3 0\n0 4\nSCALE=1e307\n", nullptr,
         "The SCALE= line of record 1 of the TPS file in.tps holds 1e307, which makes the scaled coordinates too "
         "large for a centroid size to be computed" +
             end},
        {"GetTPSData", "LM=3\n0 0\n3 0\n0 4\nLM=3\n0 0\nnan 0\n0 4\n", nullptr,
         tps + "2 of the TPS file in.tps holds NaN, which is not a finite number" + end},
        // Too few landmarks, in Quorvid's words: the file and its count, ahead
        // of any check of the specimens (a single landmark is at one point).
        {"GetTPSData", "LM=1\n5 5\nLM=1\n5 5\n", nullptr,
         "The file in.tps has 1 landmark per specimen, fewer than 3" + end},
        {"GetTPSScale", "LM=2\n0 0\n3 0\nSCALE=2\n", nullptr,
         "The file in.tps has 2 landmarks per specimen, fewer than 3" + end},
        {"GetData", "5 5 1\n", nullptr, "The file in.tps has 1 landmark per specimen, fewer than 3" + end},
        {"GetData", "0 0 3 0 5\n", nullptr, "The file in.tps has 2 landmarks per specimen, fewer than 3" + end},
        {"GetData", "0 0 3 0 0 4 4\n0 0 3 Inf 0 4 4\n", nullptr,
         "The file loaded is not a Landmark Data File: specimen 2 holds Inf, which is not a number" + end},
        {"GetData", "0 0 3 0 0 4 4\n2 2 2 2 2 2 4\n", nullptr,
         "The file loaded is not a Landmark Data File: specimen 2 has all its landmarks at one point, so its "
         "centroid size is 0" +
             end},
        {"GetData", "0 0 3 0 0 4 4\n0 0 3 0 0 4 0\n", nullptr,
         specimen + "2 of the file in.tps has the size 0 in its last column, where a centroid size is above 0" + end},
        {"GetData", "0 0 3 0 0 4 -4\n", nullptr,
         specimen + "1 of the file in.tps has the size -4 in its last column, where a centroid size is above 0" + end},
        {"GetData", "0 0 3 0 0 4 1e300\n", nullptr,
         "The file loaded cannot be measured: the coordinates of specimen 1 of the file in.tps scaled to the size in "
         "its last column are too large for its centroid size to be computed (it exceeds the largest number)" +
             end},
        {"GetData", "0 0 3 0 0 4 1e-320\n", nullptr,
         "The file loaded cannot be measured: the landmarks of specimen 1 of the file in.tps scaled to the size in "
         "its last column lie too close together for its centroid size to be computed (it comes out as 0)" +
             end},
        // The landmarks lie 1.8e154 apart at a size of 1.27e154: the size can be
        // computed, the square of the first length cannot.
        {"GetData", "-9e153 0 9e153 0 0 0 1.2727922061357855e154\n", "CalcLengths",
         "The length between landmarks 1 and 2 of specimen 1 exceeds the largest number, so the lengths were not "
         "calculated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.bytes);
        act("Clear");
        measure();
        std::ofstream(work_ / "in.tps", std::ios::binary) << c.bytes;
        if (c.then) act_with_file(c.action, (work_ / "in.tps").string());
        const rt::Matrix sample = state().data, lengths = state().traddata;
        const std::string box = text(tags::DataBox);
        const std::size_t drawn = axes_children();
        const bool calc = enabled(tags::Calc), save = enabled(tags::Save), pairs = enabled(tags::GetPairs);
        fe().clear_shown();
        if (c.then)
            act(c.then);
        else
            act_with_file(c.action, (work_ / "in.tps").string());
        ASSERT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().text, c.message);
        EXPECT_EQ(dialogs(), c.then ? 1u : 2u);
        EXPECT_EQ(state().data, sample);
        EXPECT_EQ(state().traddata, lengths);
        EXPECT_EQ(text(tags::DataBox), box);
        EXPECT_EQ(axes_children(), drawn);
        EXPECT_EQ(enabled(tags::Calc), calc);
        EXPECT_EQ(enabled(tags::Save), save);
        EXPECT_EQ(enabled(tags::GetPairs), pairs);
    }
}

// A TPS file with outlines beside its landmarks, a quoted IMAGE= line and a
// number after its ID= line: the landmarks are measured, and a message says
// what was left out.
TEST_F(SelvastProgram, NumbersOutsideTheLandmarksAreLeftOutWithAWord) {
    std::ofstream(work_ / "curves.tps", std::ios::binary)
        << "LM=3 a\n0 0\n3 0\n0 4\nCURVES=1\nPOINTS=3\n1 1\n2 2\n3 1\n\"IMAGE=a b.jpg\"\nID=1\n5\nSCALE=2\n";
    act_with_file("GetTPSScale", (work_ / "curves.tps").string());
    EXPECT_EQ(last_dialog().text,
              "The landmarks of the TPS file curves.tps were loaded; its 3 curve points (CURVES= and POINTS= blocks) "
              "and 1 other number outside the landmarks were left out");
    EXPECT_EQ(text(tags::DataBox), "curves.tps\n  3 Landmarks\n  1 Samples");
    act_with_file("GetLengths", "protocol.txt");
    act("CalcLengths");
    EXPECT_NEAR(state().traddata(0, 2), 10, 1e-12);
}

// A TPS file made another way, and what a TPS load of it says: nothing, a
// word on numbers left out, or its refusal.
struct Variant {
    std::string bytes;
    std::string message;
};

class SelvastTpsVariants : public SelvastTest {
protected:
    // The sample, its lengths by `protocol` and the box after a TPS load of
    // `clean` by `action`; then every variant of the file, written in its
    // place, gives them again (read alike, or refused with the sample kept)
    // and says what the variant says in message boxes.
    void expect_variants_measure_alike(const char* action, const std::filesystem::path& clean,
                                       const std::filesystem::path& protocol, const std::vector<Variant>& variants) {
        act("Clear");
        act_with_file(action, clean.string());
        act_with_file("GetLengths", protocol.string());
        act("CalcLengths");
        const rt::Matrix data = state().data, lengths = state().traddata;
        const std::string box = text(tags::DataBox);
        ASSERT_EQ(lengths.rows(), data.rows());
        const std::filesystem::path file = work_ / clean.filename();
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(action) + "\n" + v.bytes);
            std::ofstream(file, std::ios::binary) << v.bytes;
            fe().clear_shown();
            act_with_file(action, file.string());
            act("CalcLengths");
            std::string messages;
            for (const rt::ShownDialog& d : fe().shown())
                if (d.kind == "msgbox") messages += (messages.empty() ? "" : "|") + d.text;
            EXPECT_EQ(messages, v.message);
            EXPECT_EQ(state().data, data);
            EXPECT_EQ(state().traddata, lengths);
            EXPECT_EQ(text(tags::DataBox), box);
        }
    }
};

// Both TPS loads read a keyword line by its keyword alone: a TITLE=7 ahead
// of a record's SCALE= line is no factor, a COMMENT=film=12 after its
// coordinates no header. Each file with such a line gives the sample, the
// lengths and the words of the file without it.
TEST_F(SelvastTpsVariants, TheTpsLoadsReadAKeywordLineByItsKeyword) {
    struct Load {
        const char* action;
        const char* file;
        std::vector<std::size_t> places;  // lines ahead of which one is put in
    };
    const Load loads[] = {
        // Ahead of the first header, after record 1's coordinates, between
        // its ID= line and record 2's header, at the end.
        {"GetTPSData", "sample.tps", {0, 4, 5, 6, 18}},
        // Ahead of record 1's and record 2's SCALE= lines, after record 1's.
        {"GetTPSScale", "scale.tps", {0, 4, 5, 9, 10}},
    };
    for (const Load& l : loads) {
        const std::filesystem::path clean = std::filesystem::path(SHAPES_TEST_DATA) / l.file;
        std::vector<Variant> variants;
        for (const std::string& line : tps_test::keyword_lines_holding_other_keywords())
            for (const std::size_t place : l.places)
                variants.push_back({tps_test::with_line_inserted(file_bytes(clean), place, line), ""});
        expect_variants_measure_alike(l.action, clean, std::filesystem::path(SHAPES_TEST_DATA) / "protocol.txt",
                                      variants);
    }
}

// The README's fish joined from two files and edited by hand
// (tps_test::edited_examples): each file gives the sample and lengths of
// the file as it was, with a word on the numbers left out, or is refused in
// Quorvid's words naming the line or the record, the sample loaded before
// kept. Never fewer specimens.
TEST_F(SelvastTpsVariants, JoinedAndHandEditedTpsFilesKeepEveryRecord) {
    for (const auto& [action, file] :
         {std::pair{"GetTPSData", "fish.tps"}, std::pair{"GetTPSScale", "fish_scale.tps"}}) {
        const std::filesystem::path clean = examples_folder() / file;
        std::vector<Variant> variants;
        for (const tps_test::EditedExample& c : tps_test::edited_example(file).edits)
            variants.push_back({tps_test::edited(file_bytes(clean), c.edit, c.record),
                                c.refusal.empty() ? c.left_out : c.refusal + ", Please try another file"});
        expect_variants_measure_alike(action, clean, examples_folder() / "lengths.txt", variants);
    }
}

// The README's fish in pixels with a TITLE=7 line ahead of fish 02's SCALE=
// line: its lengths are those of the file without it, not 7 / 0.095249 times
// as large.
TEST_F(SelvastProgram, ATitleAheadOfAScaleLineIsNoFactor) {
    const auto measure_fish = [&](const std::filesystem::path& file) {
        fe().queue_file(file.string());
        act("GetTPSScale");
        fe().queue_file((examples_folder() / "lengths.txt").string());
        act("GetLengths");
        act("CalcLengths");
        return state().traddata;
    };
    const rt::Matrix clean = measure_fish(examples_folder() / "fish_scale.tps");
    ASSERT_EQ(clean.rows(), 24);
    const std::string titled_bytes =
        tps_test::with_line_inserted(file_bytes(examples_folder() / "fish_scale.tps"), 31, "TITLE=7");
    ASSERT_NE(titled_bytes.find("ID=1\nTITLE=7\nSCALE=0.095249\n"), std::string::npos);
    std::ofstream(work_ / "fish_scale.tps", std::ios::binary) << titled_bytes;
    const rt::Matrix titled = measure_fish(work_ / "fish_scale.tps");
    EXPECT_EQ(titled, clean);
}

TEST_F(SelvastProgram, ExitClosesTheWindowOfTheControl) {
    const rt::Handle item = kit::find(tags::ExitItem);
    ASSERT_NE(item, 0);
    rt::run_callback(item);
    EXPECT_TRUE(rt::graphics().figures().empty());
}

// "Calculate the lengths" and the saves, off at start, are off again after
// Clear; "Load protocol..." stays usable once a protocol is loaded.
TEST_F(SelvastProgram, ClearReturnsEveryControlToItsStateAtStart) {
    const std::vector<std::string> switched = expect_clear_restores_start_enables(
        [&] {
            measure();
            EXPECT_TRUE(enabled(tags::GetPairs));
        },
        [&] { act("Clear"); });
    for (const kit::Tag tag : {tags::GetPairs, tags::Save, tags::Load})
        EXPECT_NE(std::find(switched.begin(), switched.end(), tag.name()), switched.end()) << tag;
    // A new sample with the protocol kept: the lengths can be calculated.
    act_with_file("GetData", "sample.txt");
    EXPECT_TRUE(enabled(tags::Calc));
}

// A second protocol replaces the first: its lengths alone are drawn, and the
// lengths measured with the first can no longer be saved.
TEST_F(SelvastProgram, ANewProtocolReplacesTheOld) {
    measure();
    act("CalcLengths");
    ASSERT_TRUE(enabled(tags::Save));
    act_with_file("GetLengths", "protocol.txt");
    EXPECT_FALSE(enabled(tags::Save));
    EXPECT_TRUE(enabled(tags::Calc));
    EXPECT_TRUE(enabled(tags::GetPairs));
    EXPECT_EQ(state().traddata.size(), 0);
    // The sample's 3 specimens of 3 landmarks and 3 lengths, once.
    EXPECT_EQ(axes_children(), 9u + 3u);
}

}  // namespace
