// What Quorvid refuses: files and specimens it cannot register, baseline
// boxes that name no baseline, rulers that take the size away, and actions
// before anything is loaded. Each refusal is a message box naming what is
// wrong and where, and leaves the sample, the window and every file as they
// were.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/tests/test_support.hpp"
#include "programs/common/sample_checks.hpp"
#include "quorvid_fixture.hpp"

namespace {

using core_test::near;

// Four landmarks a record; "@" stands for a record of plain.tps's first specimen.
std::string tps(const std::string& records) {
    std::string out;
    for (char c : records) out += c == '@' ? std::string("LM=4 a\n0 0\n2 0\n2 1\n0 1.1\nSCALE=2\n") : std::string(1, c);
    return out;
}

class Refusals : public QuorvidTest {
protected:
    struct Snapshot {
        rt::Matrix data, rdata;
        std::string file_box;
        std::size_t drawn;
        bool views_on;
    };
    Snapshot snapshot() {
        return {state().data, state().rdata, text(tags::FileBox), axes_children(), enabled(tags::ShowBC)};
    }
    void expect_unchanged(const Snapshot& before) {
        EXPECT_TRUE(near(state().data, before.data, 0));
        EXPECT_TRUE(near(state().rdata, before.rdata, 0));
        EXPECT_EQ(text(tags::FileBox), before.file_box);
        EXPECT_EQ(axes_children(), before.drawn);
        EXPECT_EQ(enabled(tags::ShowBC), before.views_on);
    }
};

TEST_F(Refusals, HostileInputsChangeNothing) {
    struct Case {
        const char* start;  // what is loaded first: a TPS file, a ruler file, or nothing ("")
        const char* action;
        const char* bytes;  // the file the action reads, written as "in.tps"; nullptr: none
        const char* box1;
        const char* box2;
        const char* ruler;
        std::string message;
    };
    const std::string tps_end = ", Please try another file";
    // With what the box that names no landmark holds, as typed.
    auto baseline_range = [](const char* held) {
        return std::string("Please enter a landmark number from 1 to 4 in each baseline box, not ") + held;
    };
    const std::string no_sample =
        "No landmark data have been loaded at this point.  Please load a data file before proceeding";
    const Case cases[] = {
        // TPS records that do not hold 2k numbers, outlines, 3-D files.
        {"plain.tps", "LoadTPS", "LM=4 a\n0 0\n2 0\n2 1\n0 1.1\nLM=4 b\n0 0\n2 0\n2 1\n0 1.1\n3 3\nID=1\n", "1", "2",
         "10", "Record 2 of the TPS file in.tps holds 10 coordinate values where 8 are needed" + tps_end},
        {"plain.tps", "LoadTPS", "LM=4 a\n0 0\n2 0 5\n2 1\n0 1.1\n", "1", "2", "10",
         "Record 1 of the TPS file in.tps holds 9 coordinate values where 8 are needed" + tps_end},
        {"plain.tps", "LoadTPS", "LM=0 outline\nCURVES=1\nPOINTS=3\n1 1\n2 2\n3 1\n", "1", "2", "10",
         "Record 1 of the TPS file in.tps has no landmarks (LM=0): it is an outline-only record, and only landmarks "
         "can be analysed" +
             tps_end},
        {"plain.tps", "LoadTPS", "LM3=4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n", "1", "2", "10",
         "The file in.tps holds 3-D landmarks (LM3=): it is a 3-D TPS file, and only 2-D landmarks can be analysed" +
             tps_end},
        // Specimens that cannot be registered.
        {"plain.tps", "LoadTPS", "@LM=4 b\n0 0\n0 0\n0 0\n0 0\nSCALE=0\n", "1", "2", "10",
         "Record 2 of the TPS file in.tps has all its landmarks at one point, so its centroid size is 0" + tps_end},
        {"plain.tps", "LoadTPSScale", "@LM=4 b\n0 0\n0 0\n0 0\n0 0\nSCALE=0\n", "1", "2", "10",
         "The SCALE= line of record 2 of the TPS file in.tps holds 0, where a scale factor is a number above 0" +
             tps_end},
        {"plain.tps", "LoadTPSScale", "@LM=4 b\n0 0\n2 0\n2 1\n0 1\nSCALE=-1\n", "1", "2", "10",
         "The SCALE= line of record 2 of the TPS file in.tps holds -1, where a scale factor is a number above 0" +
             tps_end},
        {"plain.tps", "LoadTPSScale", "@LM=4 b\n0 0\n2 0\n2 1\n0 1\nSCALE=1e300\n", "1", "2", "10",
         "The SCALE= line of record 2 of the TPS file in.tps holds 1e300, which makes the scaled coordinates too "
         "large for a centroid size to be computed" +
             tps_end},
        {"plain.tps", "LoadTPSScale", "@LM=4 b\n0 0\n2 0\n2 1\n0 1\nSCALE=1e-320\n", "1", "2", "10",
         "The SCALE= line of record 2 of the TPS file in.tps holds 1e-320, which makes the centroid size of the "
         "scaled record fall to 0" +
             tps_end},
        {"plain.tps", "LoadTPS", "@LM=4 b\n0 0\n2 NaN\n2 1\n0 1\n", "1", "2", "10",
         "Record 2 of the TPS file in.tps holds NaN, which is not a finite number" + tps_end},
        {"plain.tps", "LoadTPS", "@LM=4 b\n0 0\n2 0\n-Inf 1\n0 1\n", "1", "2", "10",
         "Record 2 of the TPS file in.tps holds -Inf, which is not a finite number" + tps_end},
        {"plain.tps", "LoadTPS", "@LM=4 b\n1 1\n1 1\n2 1\n0 1\n", "1", "2", "10",
         "Record 2 of the TPS file in.tps has its baseline landmarks 1 and 2 at one point, so it cannot be "
         "registered on them, Please enter another baseline in the Baseline boxes"},
        {"plain.tps", "LoadTPS", "@LM=4 b\n0 0\n1e-170 0\n2 1\n0 1\n", "1", "2", "10",
         "Record 2 of the TPS file in.tps has its baseline landmarks 1 and 2 so close together that their distance "
         "is lost, so it cannot be registered on them, Please enter another baseline in the Baseline boxes"},
        {"plain.tps", "LoadBCXY", "0 0 2 0 2 1 0 1.1 2\n0 0 2 0 2 1 0 1.1 NaN\n", "1", "2", "10",
         "Specimen 2 of the file in.tps holds NaN, which is not a finite number" + tps_end},
        {"plain.tps", "LoadXYNoCS", "0 0 2 0 2 1 0 1.1\n3 3 3 3 3 3 3 3\n", "1", "2", "10",
         "Specimen 2 of the file in.tps has all its landmarks at one point, so its centroid size is 0" + tps_end},
        {"plain.tps", "LoadTPSRuler", "LM=6\n0 0\n2 0\n2 1\n0 1\n0 Inf\n4 -1\n", "1", "2", "10",
         "Record 1 of the TPS file in.tps holds Inf, which is not a finite number" + tps_end},
        // Too few landmarks, in every load: the file and its count, ahead of
        // any check of the specimens (a single landmark is at one point).
        {"plain.tps", "LoadTPS", "LM=1 a\n5 5\nLM=1 b\n5 5\n", "1", "2", "10",
         "The file in.tps has 1 landmark per specimen, fewer than 3" + tps_end},
        {"plain.tps", "LoadTPSScale", "LM=2 a\n0 0\n3 0\nSCALE=2\n", "1", "2", "10",
         "The file in.tps has 2 landmarks per specimen, fewer than 3" + tps_end},
        {"plain.tps", "LoadTPSRuler", "LM=1\n0 0\n", "1", "2", "10",
         "The file in.tps has 1 landmark per specimen, fewer than 5 (3 besides the 2 of the ruler)" + tps_end},
        {"plain.tps", "LoadTPSRuler", "LM=4\n0 0\n2 0\n2 1\n0 1\n", "1", "2", "10",
         "The file in.tps has 4 landmarks per specimen, fewer than 5 (3 besides the 2 of the ruler)" + tps_end},
        {"plain.tps", "LoadBCXY", "0 0 3 0 5\n0 0 3 0 5\n", "1", "2", "10",
         "The file in.tps has 2 landmarks per specimen, fewer than 3" + tps_end},
        {"plain.tps", "LoadBCXY", "0 0 1\n", "1", "2", "10",
         "The file in.tps has 1 landmark per specimen, fewer than 3" + tps_end},
        {"plain.tps", "LoadXYNoCS", "5 5\n5 5\n", "1", "2", "10",
         "The file in.tps has 1 landmark per specimen, fewer than 3" + tps_end},
        {"plain.tps", "LoadXYRaw", "0 0 3 0 0 4\n", "1", "2", "10",
         "The file in.tps has 3 landmarks per specimen, fewer than 5 (3 besides the 2 of the ruler)" + tps_end},
        // Baseline boxes that name no baseline, at a load and in a view or save.
        {"plain.tps", "LoadTPS", "@", "0", "2", "10", baseline_range("0")},
        {"plain.tps", "LoadTPS", "@", "4", "12", "10", baseline_range("12")},
        {"plain.tps", "LoadTPS", "@", "abc", "2", "10", baseline_range("\"abc\"")},
        {"plain.tps", "ShowBC", nullptr, "1.5", "2", "10", baseline_range("1.5")},
        {"plain.tps", "ShowBC", nullptr, "1", "13", "10", baseline_range("13")},
        {"plain.tps", "ShowSBR", nullptr, "1 2", "3", "10", baseline_range("\"1 2\"")},
        {"plain.tps", "ShowBCCS", nullptr, "0", "2", "10", baseline_range("0")},
        {"plain.tps", "ShowProcrustes", nullptr, "abc", "2", "10", baseline_range("\"abc\"")},
        {"plain.tps", "ShowRFTRA", nullptr, "5", "2", "10", baseline_range("5")},
        {"plain.tps", "SaveBC", nullptr, "1", "0", "10", baseline_range("0")},
        {"plain.tps", "SaveBCLabelled", nullptr, "1", "", "10", baseline_range("\"\"")},
        {"plain.tps", "SaveSBRRef", nullptr, "9", "2", "10", baseline_range("9")},
        {"plain.tps", "SaveGLSRefReg", nullptr, "1", "-1", "10", baseline_range("-1")},
        {"plain.tps", "ShowBC", nullptr, "3", "3", "10",
         "The baseline boxes both hold landmark 3, Please enter two different landmark numbers from 1 to 4"},
        {"plain.tps", "SaveProcrustes", nullptr, "2", "2", "10",
         "The baseline boxes both hold landmark 2, Please enter two different landmark numbers from 1 to 4"},
        {"coincide.tps", "ShowBC", nullptr, "3", "4", "10",
         "Specimen 2 has its baseline landmarks 3 and 4 at one point, so it cannot be registered on them, Please "
         "enter another baseline in the Baseline boxes"},
        {"coincide.tps", "SaveBCCSRef", nullptr, "4", "3", "10",
         "Specimen 2 has its baseline landmarks 4 and 3 at one point, so it cannot be registered on them, Please "
         "enter another baseline in the Baseline boxes"},
        // A ruler that takes the specimens' size away.
        {"ruler.tps", "Rescale", nullptr, "1", "2", "1e308",
         "With a ruler length of 1e308, specimen 1 holds Inf, which is not a finite number, Please enter the real "
         "length of the ruler"},
        {"ruler.tps", "Rescale", nullptr, "1", "2", "1e-320",
         "With a ruler length of 1e-320, the landmarks of specimen 1 lie too close together for its centroid size to "
         "be computed (it comes out as 0), Please enter the real length of the ruler"},
        {"ruler.tps", "Rescale", nullptr, "3", "5", "10", baseline_range("5")},
        {"ruler.tps", "ShowBC", nullptr, "1", "2", "10",
         "The file with a ruler has not been rescaled at this point.  Please enter the ruler's length and press "
         "Rescale before proceeding"},
        // Nothing loaded.
        {"", "ShowBC", nullptr, "1", "2", "10", no_sample},
        {"", "ShowProcrustesReg", nullptr, "1", "2", "10", no_sample},
        {"", "SaveRFTRA", nullptr, "1", "2", "10", no_sample},
        {"", "SaveBCCSRef", nullptr, "1", "2", "10", no_sample},
        {"", "UserMean", nullptr, "1", "2", "10", no_sample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + (c.bytes ? c.bytes : "") + " " + c.box1 + "," + c.box2);
        act("ClearData");
        type(tags::BaseBox1, "1");
        type(tags::BaseBox2, "2");
        if (std::string(c.start) == "ruler.tps")
            act_with_file("LoadTPSRuler", c.start);
        else if (*c.start)
            act_with_file("LoadTPS", c.start);
        messages();
        const std::size_t shown = dialogs();
        const Snapshot before = snapshot();
        type(tags::BaseBox1, c.box1);
        type(tags::BaseBox2, c.box2);
        type(tags::RulerBox, c.ruler);
        if (c.bytes) {
            std::ofstream(work_ / "in.tps", std::ios::binary) << tps(c.bytes);
            act_with_file(c.action, (work_ / "in.tps").string());
        } else {
            act(c.action);
        }
        // The message box, after the load's own file dialog; no save dialog.
        EXPECT_EQ(dialogs(), shown + (c.bytes ? 2 : 1));
        EXPECT_EQ(messages(), c.message);
        expect_unchanged(before);
        EXPECT_EQ(console(), "");
    }
}

// Before a sample, and after Clear, every view, save and form choice names
// loading the landmark data, before any dialog; the picture saved as an
// image included (there is none), and EnableSave switches nothing on.
TEST_F(Refusals, EveryActionWithoutASampleSaysToLoadOne) {
    const std::set<std::string> need_nothing =
        {
            "LoadTPS",   "LoadTPSScale", "LoadTPSRuler", "LoadXYRaw", "LoadXYNoCS", "LoadBCXY",
            "LoadBC",    "DisableLoad",  "ClearData",    "AllMean",   "RefSmall",   "RefLarge",
            "OutTPSSet", "OutX1Y1Set",   "Rescale"};  // Rescale names the loads it needs: a file with a ruler
    const std::string no_sample = kit::no_sample_text;
    const auto& actions = quorvid::definition().switchyard.actions;
    const auto start = enables();
    expect_every_action_says(actions, need_nothing, no_sample, "at start");
    EXPECT_EQ(enables(), start);
    act_with_file("LoadTPS", "plain.tps");
    act("ClearData");
    expect_every_action_says(actions, need_nothing, no_sample, "after Clear");
    EXPECT_EQ(enables(), start);
    messages();
    act("Rescale");
    EXPECT_EQ(messages(), "Please load a TPS or Raw X1Y1 file with a ruler before rescaling");
}

// Digitised outlines beside the landmarks, numbers after a record's IMAGE=
// or ID= line, a quoted IMAGE= line: the landmarks load, and a message says
// what was left out.
TEST_F(Refusals, NumbersOutsideTheLandmarksAreLeftOutWithAWord) {
    const auto curve = [](int points) {
        std::string block = "CURVES=1\nPOINTS=" + std::to_string(points) + "\n";
        for (int p = 0; p < points; ++p) block += std::to_string(p) + " 1\n";
        return block;
    };
    const std::string loaded = "The landmarks of the TPS file left.tps were loaded; ";
    struct Case {
        std::string first, second;  // what each record holds after its landmarks
        std::string message;
    };
    const Case cases[] = {
        {curve(20), curve(20), loaded + "its 40 curve points (CURVES= and POINTS= blocks) were left out"},
        {curve(1), "", loaded + "its 1 curve point (CURVES= and POINTS= blocks) was left out"},
        {"\"IMAGE=./test\\FMNH_101110 (1).jpg\"\n", "ID=7\n3\n",
         loaded + "1 number outside the landmarks was left out"},
        {"IMAGE=a.jpg\n1 2\n", "ID=7\n3\n", loaded + "3 numbers outside the landmarks were left out"},
        {curve(1), "ID=7\n3\n",
         loaded +
             "its 1 curve point (CURVES= and POINTS= blocks) and 1 other number outside the landmarks were left out"},
        {curve(2) + "IMAGE=a.jpg\n1 2\n", curve(3),
         loaded +
             "its 5 curve points (CURVES= and POINTS= blocks) and 2 other numbers outside the landmarks were left out"},
        {"\"IMAGE=a b.jpg\"\n", "\"ID=a b\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + c.second);
        std::ofstream(work_ / "left.tps", std::ios::binary)
            << "LM=6 a\n0 0\n2 0\n2 1\n0 1.1\n0 3\n1 3\n" + c.first + "SCALE=2\n"
            << "LM=6 b\n0 0\n2 0\n2 1.2\n0 1\n0 3\n1 3\n" + c.second + "SCALE=2\n";
        for (const char* action : {"LoadTPS", "LoadTPSScale", "LoadTPSRuler"}) {
            SCOPED_TRACE(action);
            act_with_file(action, (work_ / "left.tps").string());
            EXPECT_EQ(state().rdata.rows(), 2);
            EXPECT_EQ(messages(), c.message);
        }
    }
}

}  // namespace
