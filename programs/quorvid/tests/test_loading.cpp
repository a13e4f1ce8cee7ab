// The loads and Rescale: what they read, show and keep, and what they refuse.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/baseline.hpp"
#include "core/geometry.hpp"
#include "core/tests/test_support.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "quorvid_fixture.hpp"
#include "stats/consensus.hpp"
#include "tps/tests/keyword_lines.hpp"

namespace {

using core_test::near;
using core_test::rows;

const rt::Matrix kPlain = rows({{0, 0, 2, 0, 2, 1, 0, 1.1},
                                {1, 1, 5, 1, 5, 3.2, 1, 2.8},
                                {0, 0, 0, 3, -1.4, 3, -1.5, 0},
                                {10, 10, 11, 10, 11, 10.6, 10, 10.5}});

const kit::Tag kViewsAndSaves[] = {tags::ShowBC,      tags::ShowSBR,        tags::ShowBCCS,    tags::ShowProcrustes,
                                   tags::ProShow,     tags::ShowRF,         tags::SaveBC,      tags::SaveSBR,
                                   tags::SaveBCCS,    tags::SaveProcrustes, tags::SavePro2,    tags::SaveRF,
                                   tags::SaveBCRef,   tags::SaveSBRRef,     tags::SaveBCCSRef, tags::SaveGLSRef,
                                   tags::SaveGLSRef2, tags::SaveBCLabelled, tags::SaveImage};

class Loading : public QuorvidTest {
protected:
    void expect_views_and_saves(bool on) {
        for (const kit::Tag tag : kViewsAndSaves) EXPECT_EQ(enabled(tag), on) << tag;
    }
};

TEST_F(Loading, TpsFileRegisteredOnTheBaselineWithItsSizes) {
    tick(tags::RefSmall, 1);
    tick(tags::RefMean, 0);
    act("RefSmall");
    act("OutTPSSet");
    act_with_file("LoadTPS", "plain.tps");
    EXPECT_EQ(text(tags::FileBox), "TPS FILE Loaded:\nplain.tps\nTotal of   4 Specimens\nLandmarks=   4");
    EXPECT_TRUE(near(state().rdata, kPlain, 0));
    EXPECT_TRUE(near(state().data, quorvid::baseregcs(kPlain, 1, 2), 0));
    EXPECT_EQ(state().dlabels, (std::vector<std::string>{" alpha\r\n", " beta\r\n", " gamma\r\n", " delta\r\n"}));
    EXPECT_EQ(state().landmark, 4);
    EXPECT_EQ(state().nspecimen, 4);
    // EnableSave: views and saves on, the sorted sample, the mean of all and
    // landmark data files again, with the radio buttons showing them.
    expect_views_and_saves(true);
    EXPECT_TRUE(near(state().sdata, quorvid::sortsize(state().data), 0));
    EXPECT_EQ(state().meantype, 0);
    EXPECT_EQ(value(tags::RefMean), 1);
    EXPECT_EQ(value(tags::RefSmall), 0);
    EXPECT_EQ(state().outformat, 1);
    EXPECT_EQ(value(tags::OutX1Y1), 1);
    EXPECT_EQ(value(tags::OutTPS), 0);
    // Every landmark of every specimen, then the mean form's four.
    EXPECT_EQ(axes_children(), 20u);
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "Bookstein Coordinates");
    EXPECT_EQ(messages(), "");
}

TEST_F(Loading, SecondBaselineLandmarkCutToTheLandmarkCount) {
    type(tags::BaseBox1, "2");
    type(tags::BaseBox2, "12");
    act_with_file("LoadTPS", "plain.tps");
    EXPECT_TRUE(near(state().data, quorvid::baseregcs(kPlain, 2, 4), 0));
}

TEST_F(Loading, LandmarkNumbersBesideTheMeanForm) {
    tick(tags::NumberButton, 1);
    act_with_file("LoadTPS", "plain.tps");
    EXPECT_EQ(axes_children(), 24u);
}

TEST_F(Loading, ScaleFileMultipliedRecordByRecord) {
    act_with_file("LoadTPSScale", "scale.tps");
    rt::Matrix scaled = kPlain;
    const double factors[] = {0.5, 0.25, 1, 2};
    for (int i = 0; i < 4; ++i) scaled.row(i) *= factors[i];
    EXPECT_TRUE(near(state().rdata, scaled, 0));
    EXPECT_TRUE(near(state().data.col(8), core::centsize(scaled), 1e-15));
    EXPECT_EQ(state().dlabels[3], " delta\n");
    expect_views_and_saves(true);
}

TEST_F(Loading, RefusedFilesChangeNothing) {
    act_with_file("LoadTPS", "plain.tps");
    const rt::Matrix data = state().data;
    const std::string box = text(tags::FileBox);
    const std::size_t drawn = axes_children();
    struct Case {
        const char* action;
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"LoadTPS", "bad.tps",
         "Record 2 of the TPS file bad.tps has 3 landmarks where record 1 has 4: every record must have the same "
         "number, Please try another file"},
        {"LoadTPSScale", "plain.tps", "Record 1 of the TPS file plain.tps has no SCALE= line, Please try another file"},
        {"LoadTPS", "gone.tps", "The file gone.tps could not be opened, Please try another file"},
        {"LoadTPSRuler", "plain.tps",
         "The file plain.tps has 4 landmarks per specimen, fewer than 5 (3 besides the 2 of the ruler), Please try "
         "another file"},
        {"LoadXYNoCS", "bcxy.txt",
         "Error on load, odd number of coordinates.  This function expects an input file with no CS value"},
        {"LoadXYRaw", "bcxy.txt",
         "Error on load, odd number of coordinates.  This function expects an input file with no CS value"},
        {"LoadBCXY", "raw.txt",
         "The file loaded does not have the correct dimensions to be a Landmark Data File (an odd number of columns "
         "and at least 3 landmarks), Please try another file"},
        {"LoadTPS", "user_narrow.txt",
         "The file user_narrow.txt holds no LM= header: it is not a TPS file, Please try another file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action + std::string(" ") + c.file);
        act_with_file(c.action, c.file);
        EXPECT_EQ(messages(), c.message);
        EXPECT_TRUE(near(state().data, data, 0));
        EXPECT_EQ(state().nspecimen, 4);
        EXPECT_EQ(state().dlabels.size(), 4u);
        EXPECT_EQ(text(tags::FileBox), box);
        EXPECT_EQ(axes_children(), drawn);
        expect_views_and_saves(true);
    }
    fe().queue_cancel();
    act("LoadTPS");
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(near(state().data, data, 0));
}

TEST_F(Loading, RulerFileWaitsForRescale) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("LoadTPSRuler", "ruler.tps");
    EXPECT_EQ(text(tags::FileBox), "TPS FILE Loaded:\nruler.tps\nTotal of   4 Specimens\nLandmarks=   4");
    EXPECT_EQ(text(tags::RulerStart), "5");
    EXPECT_EQ(text(tags::RulerStop), "6");
    // The previous sample is gone from the program and the picture.
    expect_views_and_saves(false);
    EXPECT_TRUE(enabled(tags::RescaleButton));
    EXPECT_EQ(state().data.size(), 0);
    EXPECT_EQ(state().nspecimen, 0);
    EXPECT_TRUE(state().dlabels.empty());
    EXPECT_EQ(axes_children(), 0u);

    type(tags::RulerBox, "10");
    act("Rescale");
    // Ruler lengths 4, 4, 2 and 2: each specimen times 10 / its ruler length.
    rt::Matrix scaled = kPlain;
    const double factors[] = {2.5, 2.5, 5, 5};
    for (int i = 0; i < 4; ++i) scaled.row(i) *= factors[i];
    ASSERT_EQ(state().data.cols(), 9);
    EXPECT_TRUE(near(state().data, quorvid::baseregcs(scaled, 1, 2), 1e-12));
    EXPECT_EQ(state().nspecimen, 4);
    EXPECT_EQ(state().dlabels[0], " alpha\r");
    expect_views_and_saves(true);
    EXPECT_EQ(axes_children(), 20u);

    // Rescale starts from the file's rows each time.
    type(tags::RulerBox, "20");
    act("Rescale");
    EXPECT_TRUE(near(state().data.col(8), 2 * core::centsize(scaled), 1e-12));
}

// A file with a ruler shows nothing and greys every view until Rescale: the
// status line says what to do, with no message box to close.
TEST_F(Loading, ARulerLoadSaysInTheStatusLineWhatComesNext) {
    for (const auto& [action, file] : {std::pair{"LoadTPSRuler", "ruler.tps"}, {"LoadXYRaw", "raw_ruler.txt"}}) {
        fe().clear_shown();
        act_with_file(action, file);
        ASSERT_FALSE(fe().statuses().empty()) << action;
        EXPECT_EQ(fe().statuses().back(), quorvid::messages::ruler_waiting) << action;
        EXPECT_EQ(dialogs(), 1u) << action;  // the file dialog alone
    }
    const std::size_t notes = fe().statuses().size();
    type(tags::RulerBox, "10");
    act("Rescale");
    EXPECT_EQ(fe().statuses().size(), notes);
}

TEST_F(Loading, RawFileWithARuler) {
    act_with_file("LoadXYRaw", "raw_ruler.txt");
    EXPECT_EQ(text(tags::FileBox), "Raw X1Y1 FILE Loaded:\nraw_ruler.txt\nTotal of   4 Specimens\nLandmarks=   4");
    expect_views_and_saves(false);
    type(tags::RulerBox, "10");
    act("Rescale");
    EXPECT_EQ(state().data.rows(), 4);
    EXPECT_EQ(state().dlabels, std::vector<std::string>(4, "  na"));
    expect_views_and_saves(true);
}

TEST_F(Loading, RescaleRefusals) {
    act("Rescale");
    EXPECT_EQ(messages(), "Please load a TPS or Raw X1Y1 file with a ruler before rescaling");
    act_with_file("LoadTPSRuler", "ruler.tps");
    struct Case {
        const char *start, *stop, *length;
        const char* message;
    };
    const Case cases[] = {
        // Each names what the boxes hold, as typed.
        {"5", "5", "10", "The ruler needs two different landmark numbers from 1 to 6 in the ruler boxes, not 5 and 5"},
        {"5", "7", "10", "The ruler needs two different landmark numbers from 1 to 6 in the ruler boxes, not 5 and 7"},
        {"0", "6", "10", "The ruler needs two different landmark numbers from 1 to 6 in the ruler boxes, not 0 and 6"},
        {"5", "6.0000001", "10",
         "The ruler needs two different landmark numbers from 1 to 6 in the ruler boxes, not 5 and 6.0000001"},
        {"5", "6", "ten", "Please enter the real length of the ruler: one number above 0, not \"ten\""},
        {"5", "6", "0", "Please enter the real length of the ruler: one number above 0, not 0"},
        {"5", "6", "-1e-320", "Please enter the real length of the ruler: one number above 0, not -1e-320"},
        {"5", "6", "1 2", "Please enter the real length of the ruler: one number above 0, not \"1 2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        type(tags::RulerStart, c.start);
        type(tags::RulerStop, c.stop);
        type(tags::RulerBox, c.length);
        act("Rescale");
        EXPECT_EQ(messages(), c.message);
        EXPECT_EQ(state().data.size(), 0);
    }
}

TEST_F(Loading, RulerEndsThatCoincide) {
    act_with_file("LoadXYRaw", "ruler_zero.txt");
    act("Rescale");
    EXPECT_EQ(messages(), "The two ruler landmarks of specimen 2 coincide, so the ruler cannot give its size");
    EXPECT_EQ(state().data.size(), 0);
    // Too few landmarks besides a ruler.
    act_with_file("LoadXYRaw", "raw.txt");
    EXPECT_EQ(messages(),
              "The file raw.txt has 4 landmarks per specimen, fewer than 5 (3 besides the 2 of the ruler), Please try "
              "another file");
}

TEST_F(Loading, RawFileWithoutSizesSuperimposed) {
    act("RefLarge");
    act_with_file("LoadXYNoCS", "raw.txt");
    EXPECT_EQ(text(tags::FileBox), "Raw X1Y1 (No CS) FILE Loaded:\nraw.txt\nTotal of   4 Specimens\nLandmarks=   4");
    EXPECT_TRUE(near(state().data, stats::getconsensuspca(quorvid::unit_size_rows(kPlain)).xpt, 0));
    EXPECT_EQ(state().meantype, 0);
    EXPECT_EQ(value(tags::RefMean), 1);
    EXPECT_EQ(value(tags::RefLarge), 0);
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "Procrustes Superimposition");
}

TEST_F(Loading, LandmarkDataFileWithItsSizes) {
    type(tags::BaseBox2, "15");
    act_with_file("LoadBCXY", "bcxy.txt");
    EXPECT_EQ(text(tags::FileBox), "BCXY FILE Loaded:\nbcxy.txt\nTotal of   4 Specimens\nLandmarks=   4");
    EXPECT_EQ(state().dlabels, std::vector<std::string>(4, "  na"));
    EXPECT_TRUE(near(state().data, core::basereg(state().rdata, 1, 4), 0));
    EXPECT_NEAR(state().data(0, 8), 2.25998, 0);
}

TEST_F(Loading, EveryLoadClearsThePicture) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("LoadBCXY", "bcxy.txt");
    EXPECT_EQ(axes_children(), 20u);
}

// A TPS file made another way, and the message boxes a TPS load of it
// shows: none, a word on numbers left out, or its refusal.
struct Variant {
    std::string bytes;
    std::string messages;
};

class QuorvidTpsVariants : public Loading {
protected:
    // What a TPS load of `clean` by `action` (then Rescale with a ruler of
    // 10) leaves: rows, sample, labels and box; then every variant of the
    // file, written in its place, leaves them again (read alike, or refused
    // with the sample kept) and shows what the variant says.
    void expect_variants_load_alike(const char* action, const std::filesystem::path& clean,
                                    const std::vector<Variant>& variants) {
        const auto load = [&](const std::string& path) {
            act_with_file(action, path);
            if (std::string(action) == "LoadTPSRuler") {
                type(tags::RulerBox, "10");
                act("Rescale");
            }
        };
        load(clean.string());
        const rt::Matrix rdata = state().rdata, data = state().data;
        const std::vector<std::string> labels = state().dlabels;
        const std::string box = text(tags::FileBox);
        ASSERT_EQ(messages(), "");
        ASSERT_GT(data.rows(), 0);
        const std::filesystem::path file = work_ / clean.filename();
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(action) + "\n" + v.bytes);
            std::ofstream(file, std::ios::binary) << v.bytes;
            load(file.string());
            EXPECT_EQ(messages(), v.messages);
            EXPECT_TRUE(near(state().rdata, rdata, 0));
            EXPECT_TRUE(near(state().data, data, 0));
            EXPECT_EQ(state().dlabels, labels);
            EXPECT_EQ(text(tags::FileBox), box);
        }
    }
};

// The three TPS loads read a keyword line by its keyword alone: a TITLE=7
// ahead of a record's SCALE= line is no factor, a COMMENT=film=12 or
// "IMAGE=film=35 fish.jpg" after its coordinates no header. Each file with
// such a line loads as the file without it, to the same rows, labels, sizes
// and words.
TEST_F(QuorvidTpsVariants, TheThreeTpsLoadsReadAKeywordLineByItsKeyword) {
    struct Load {
        const char* action;
        const char* file;
        std::vector<std::size_t> places;  // lines ahead of which one is put in
    };
    const Load loads[] = {
        // Ahead of the first header, after record 1's coordinates, ahead of
        // record 2's header, at the end.
        {"LoadTPS", "plain.tps", {0, 5, 7, 28}},
        // Also between ID= and SCALE=, and ahead of record 2's SCALE= line
        // after its coordinates and after its ID= line.
        {"LoadTPSScale", "scale.tps", {0, 5, 6, 7, 12, 13, 14, 28}},
        {"LoadTPSRuler", "ruler.tps", {0, 7, 14, 28}},
    };
    for (const Load& l : loads) {
        const std::filesystem::path clean = std::filesystem::path(SHAPES_TEST_DATA) / l.file;
        std::vector<Variant> variants;
        for (const std::string& line : tps_test::keyword_lines_holding_other_keywords())
            for (const std::size_t place : l.places)
                variants.push_back({tps_test::with_line_inserted(file_bytes(clean), place, line), ""});
        expect_variants_load_alike(l.action, clean, variants);
    }
}

// The README's fish joined from two files and edited by hand
// (tps_test::edited_examples), through the three TPS loads: each file loads
// to the rows, labels and sizes of the file as it was, with a word on the
// numbers left out, or is refused naming the line or the record, the sample
// loaded before kept. Never fewer specimens.
TEST_F(QuorvidTpsVariants, JoinedAndHandEditedTpsFilesKeepEveryRecord) {
    for (const auto& [action, file] : {std::pair{"LoadTPS", "fish.tps"}, std::pair{"LoadTPSScale", "fish_scale.tps"},
                                       std::pair{"LoadTPSRuler", "fish_ruler.tps"}}) {
        const std::filesystem::path clean = examples_folder() / file;
        std::vector<Variant> variants;
        for (const tps_test::EditedExample& c : tps_test::edited_example(file).edits)
            variants.push_back({tps_test::edited(file_bytes(clean), c.edit, c.record),
                                c.refusal.empty() ? c.left_out : c.refusal + ", Please try another file"});
        expect_variants_load_alike(action, clean, variants);
    }
}

}  // namespace
