#include <cmath>
#include <limits>
#include <string>

#include "core/geometry.hpp"
#include "core/warp_scores.hpp"
#include "display/deformation_grid.hpp"
#include "display/showform5.hpp"
#include "display/showpw5.hpp"
#include "display/showshape.hpp"
#include "display/tests/display_fixture.hpp"
#include "runtime/error.hpp"

namespace display {
namespace {

using testing::DisplayTest;

constexpr double kPi = 3.141592653589793;

// Four landmarks, cs 2.5: scores have 2k - 3 = 5 values.
const rt::Matrix kRef{{-0.5, -0.3, 0.5, -0.3, 0.4, 0.35, -0.4, 0.3, 2.5}};
const rt::Matrix kScores{{0.02, -0.03, 0.04, 0.01, 9}};
const rt::Matrix kZeroScores = rt::Matrix::Zero(1, 5);
constexpr std::size_t kK = 4;

rt::Matrix landmarks(const rt::Matrix& row) { return row.leftCols(row.cols() - 1); }

class DeformationDisplay : public DisplayTest {
protected:
    // The node counts of a display of kRef (unturned) with npts 20, f = 1.
    GridSize grid_of_reference() {
        const rt::Handle scratch = rt::figure();
        showshape(kRef, "kd");
        const GridSize s = grid_size(widen_grid_range(rt::axis(), 1), 20);
        rt::close(scratch);
        rt::figure(fig_);
        return s;
    }
    DeformationSettings settings(double defangle = 10) {
        DeformationSettings s;
        s.defangle = defangle;
        return s;
    }
};

TEST_F(DeformationDisplay, ZeroScoresMapEveryLandmarkOntoItself) {
    angle_box("0");
    const DeformationResult r = showpw5(kRef, kZeroScores, 20, 98, 2, 1, 2);
    ASSERT_EQ(r.bigrefdef.cols(), kRef.cols());
    for (rt::Index i = 0; i + 1 < kRef.cols(); ++i) EXPECT_NEAR(r.bigrefdef(0, i), kRef(0, i), 1e-12);
    EXPECT_EQ(r.bigrefdef(0, 8), 1);
    EXPECT_EQ(r.bigrefdef2(0, 8), 2.5);  // the reference's cs rides along
    EXPECT_NEAR(r.theta, 0, 1e-12);
    EXPECT_TRUE(r.drawn);
}

TEST_F(DeformationDisplay, SplineCarriesReferenceOntoTarget) {
    angle_box("0");
    const DeformationResult r = showpw5(kRef, kScores, 20, 99, 2, 1, 2);
    const rt::Matrix target = core::reversepwarb(kRef, kScores);
    EXPECT_TRUE(landmarks(r.bigrefdef).isApprox(landmarks(target), 1e-10));
    EXPECT_EQ(r.bigrefdef2, target);
    // 98 and 99 leave the axes empty.
    EXPECT_EQ(rt::graphics().object(ax_).children.size(), 0u);
}

// Where the display turn comes from, for every superimposition type.
TEST_F(DeformationDisplay, DisplayTurnBySuperimpositionType) {
    struct Case {
        double suptype;
        const char* box;  // nullptr: no angle box
        double toggle;    // -1: no rotation toggle
        double kind;
        double theta;  // degrees returned
        bool turned;   // both forms turned by theta
    };
    const Case cases[] = {
        {2, "30", -1, 1, 30, true},  {2, "0", -1, 1, 0, true},
        {2, "abc", -1, 1, 90, true},  // fallback turn, both forms
        {3, "", -1, 1, 90, true},    {2, nullptr, -1, 1, 90, true},
        {2, "30", 0, 1, 30, true},   {2, "30", 1, 5, 25, true},  // kind 5 with the toggle on: defangle
        {0, "30", -1, 1, 25, false},                             // BC: the angle given comes back
        {1, "30", -1, 1, 25, false}, {4, "30", -1, 1, 25, false},
    };
    for (const Case& c : cases) {
        rt::graphics().reset();
        fig_ = rt::figure();
        ax_ = rt::gca();
        if (c.box) angle_box(c.box);
        if (c.toggle >= 0) rotate_toggle(c.toggle);
        const DeformationResult r = showpw5(kRef, kZeroScores, 20, c.kind, c.suptype, 1, 2, settings(25));
        SCOPED_TRACE(::testing::Message() << "type " << c.suptype << " box " << (c.box ? c.box : "-"));
        EXPECT_TRUE(r.drawn);
        EXPECT_NEAR(r.theta, c.theta, 1e-12);
        if (c.suptype >= 2 && c.turned) {
            const rt::Matrix turned = core::formrotate(kRef, kPi * c.theta / 180);
            EXPECT_TRUE(r.bigrefdef2.isApprox(turned, 1e-12));
            EXPECT_TRUE(landmarks(r.bigrefdef).isApprox(landmarks(turned), 1e-10));
            if (c.kind == 1) {
                // The reference points, drawn last, are the turned reference.
                const auto ls = lines();
                EXPECT_TRUE(rt::Matrix(core::vertxy(turned).row(0))
                                .isApprox(Eigen::Map<const rt::Matrix>(ls.back()->x.data(), 1, 4), 1e-12));
            }
        }
        EXPECT_TRUE(fe().shown().empty());
    }
}

TEST_F(DeformationDisplay, BaselineTypesRegisterBothForms) {
    for (const double type : {0.0, 1.0}) {
        const DeformationResult r = showpw5(kRef, kScores, 20, 98, type, 2, 4);
        const rt::Matrix p = core::vertxy(r.bigrefdef2);
        EXPECT_NEAR(p(1, 1), 0, 1e-12);  // baseline on the x axis
        EXPECT_NEAR(p(1, 3), 0, 1e-12);
        if (type == 0) {
            EXPECT_NEAR(p(0, 1), 0, 1e-12);
            EXPECT_NEAR(p(0, 3), 1, 1e-12);
        } else {
            EXPECT_NEAR(core::centsize(r.bigrefdef2)(0, 0), 1, 1e-12);
        }
    }
    EXPECT_THROW(showpw5(kRef, kScores, 20, 1, 0, 1, 5), rt::Error);  // baseline landmark out of range
}

TEST_F(DeformationDisplay, ToggleOffWithUnreadableAngleRefusesWithAMessage) {
    angle_box("ten");
    rotate_toggle(0);
    showshape(kRef, "ro");
    const DeformationResult r = showpw5(kRef, kScores, 20, 1, 2, 1, 2, settings(25));
    EXPECT_FALSE(r.drawn);
    EXPECT_EQ(r.theta, 25);
    EXPECT_EQ(message_boxes(), 1u);
    EXPECT_EQ(lines().size(), kK);  // the axes keep what they showed
}

TEST_F(DeformationDisplay, RotationDialogTurnsTheReference) {
    angle_box("0");
    rotate_toggle(1);
    fe().queue_answer({"30"});
    fe().queue_answer({"30"});
    fe().queue_answer({"0"});
    const DeformationResult r = showpw5(kRef, kZeroScores, 20, 1, 2, 1, 2, settings(0));
    EXPECT_NEAR(r.theta, 60, 1e-12);
    EXPECT_TRUE(r.bigrefdef2.isApprox(core::formrotate(kRef, kPi / 3), 1e-12));
    EXPECT_EQ(fe().pending(), 0u);
}

// Objects drawn by every display kind, with the reference unturned.
TEST_F(DeformationDisplay, ObjectsOfEveryKind) {
    const GridSize s = grid_of_reference();
    const std::size_t nx = static_cast<std::size_t>(s.nx), ny = static_cast<std::size_t>(s.ny);
    struct Case {
        double kind;
        double aheads;
        std::size_t lines;
        std::size_t patches_at_least;
    };
    const Case cases[] = {
        {1, 1, ny + nx + 1, 0},
        {2, 1, 2 + 1, 0},
        {3, 1, 1 + kK + 2 * kK + kK, 0},
        {3, 0, 1 + kK + kK, 0},
        {4, 1, ny + nx + kK + 2 * kK + 1, 0},
        {6, 1, 3, 0},
        {7, 1, 3, 0},
        {8, 1, 1, 1},
        {9, 1, 1, 1},
        {98, 1, 0, 0},
        {10, 1, 0, 0},
    };
    angle_box("0");
    for (const Case& c : cases) {
        rt::cla();
        DeformationSettings st = settings();
        st.aheadspec = c.aheads;
        showpw5(kRef, kScores, 20, c.kind, 2, 1, 2, st);
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        EXPECT_EQ(lines().size(), c.lines);
        EXPECT_GE(count(rt::ObjectType::Patch), c.patches_at_least);
        EXPECT_EQ(count(rt::ObjectType::Text), 0u);
        if (c.kind <= 9) {
            EXPECT_TRUE(rt::ishold(ax_));
        }
    }
}

// The arrow kinds start an arrow at every node, x changing along the first
// index; kind 6 keeps only the x shift and kind 7 only the y shift.
TEST_F(DeformationDisplay, ArrowFieldsStartAtTheGridNodes) {
    angle_box("0");
    showshape(kRef, "kd");
    const GridRange range = widen_grid_range(rt::axis(), 1);
    const GridSize s = grid_of_reference();
    struct Case {
        double kind;
        bool dx, dy;  // arrows may move along x, along y
    };
    for (const Case& c : {Case{2, true, true}, Case{6, true, false}, Case{7, false, true}}) {
        rt::cla();
        showpw5(kRef, kScores, 20, c.kind, 2, 1, 2);
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        const rt::LineObject& shafts = *lines().at(0);  // x, x + u, NaN per arrow
        ASSERT_EQ(shafts.x.size(), static_cast<std::size_t>(3 * s.nx * s.ny));
        EXPECT_NEAR(shafts.x[0], range.xmin - 2 * s.xstep, 1e-12);
        EXPECT_NEAR(shafts.y[0], range.ymin - s.xstep, 1e-12);
        EXPECT_NEAR(shafts.x[3], range.xmin - s.xstep, 1e-12);  // next node along x
        EXPECT_NEAR(shafts.y[3], range.ymin - s.xstep, 1e-12);
        bool moved_x = false, moved_y = false;
        for (std::size_t i = 0; i < shafts.x.size(); i += 3) {
            moved_x = moved_x || shafts.x[i + 1] != shafts.x[i];
            moved_y = moved_y || shafts.y[i + 1] != shafts.y[i];
        }
        EXPECT_EQ(moved_x, c.dx);
        EXPECT_EQ(moved_y, c.dy);
    }
}

TEST_F(DeformationDisplay, GridLinesRunAlongBothDirections) {
    angle_box("0");
    DeformationSettings st = settings();
    st.linespec = "b:";
    st.lineweight = 2;
    showpw5(kRef, kScores, 20, 1, 2, 1, 2, st);
    const GridSize s = grid_of_reference();
    const auto ls = lines();
    ASSERT_EQ(ls.size(), static_cast<std::size_t>(s.ny + s.nx + 1));
    EXPECT_EQ(ls.front()->x.size(), static_cast<std::size_t>(s.nx));  // a row of nodes along x
    EXPECT_EQ(ls[static_cast<std::size_t>(s.ny)]->x.size(), static_cast<std::size_t>(s.ny));
    EXPECT_EQ(ls.front()->line_style, rt::LineStyle::Dotted);
    EXPECT_EQ(ls.front()->line_width, 2);
    EXPECT_EQ(ls.front()->color, (rt::Color{0, 0, 1}));
    EXPECT_EQ(ls.back()->marker, rt::Marker::Diamond);  // reference points, default "kd"
    EXPECT_EQ(ls.back()->x.size(), kK);
}

// Kind 4: a red grid gets black vectors; arrow heads are black, width 1.
TEST_F(DeformationDisplay, VectorSpecOfKindFour) {
    angle_box("0");
    const GridSize s = grid_of_reference();
    const std::size_t grid = static_cast<std::size_t>(s.nx + s.ny);
    struct Case {
        const char* spec;
        rt::Color grid_color, vector_color;
        rt::LineStyle vector_style;
    };
    const Case cases[] = {{"r", {1, 0, 0}, {0, 0, 0}, rt::LineStyle::Solid},
                          {"R", {1, 0, 0}, {0, 0, 0}, rt::LineStyle::Solid},
                          {"k:", {0, 0, 0}, {0, 0, 0}, rt::LineStyle::Dotted},
                          {"g", {0, 1, 0}, {0, 1, 0}, rt::LineStyle::Solid}};
    for (const Case& c : cases) {
        rt::cla();
        DeformationSettings st = settings();
        st.linespec = c.spec;
        showpw5(kRef, kScores, 20, 4, 2, 1, 2, st);
        const auto ls = lines();
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(ls[0]->color, c.grid_color);
        EXPECT_EQ(ls[grid]->color, c.vector_color);  // first landmark vector
        EXPECT_EQ(ls[grid]->line_style, c.vector_style);
        EXPECT_EQ(ls[grid + 1]->color, (rt::Color{0, 0, 0}));  // its arrow head
        EXPECT_EQ(ls[grid + 1]->line_width, 1);
    }
}

// An upper-case colour letter draws in its colour in every kind; the kinds
// that draw no line with the line format ignore it.
TEST_F(DeformationDisplay, UpperCaseLineFormatInEveryKind) {
    angle_box("0");
    const rt::Color red{1, 0, 0}, black{0, 0, 0};
    DeformationSettings st = settings();
    st.linespec = "R";
    for (const double kind : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}) {
        rt::cla();
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        ASSERT_NO_THROW(showpw5(kRef, kScores, 20, kind, 2, 1, 2, st));
        const auto ls = lines();
        ASSERT_FALSE(ls.empty());
        if (kind == 1 || kind == 4) {
            EXPECT_EQ(ls[0]->color, red);  // the grid
        }
        if (kind == 3 || kind == 5) {
            EXPECT_EQ(ls[1]->color, red);  // the first vector, after the white point
        }
        if (kind == 4) {
            EXPECT_EQ(ls[ls.size() - 1 - 3 * kK]->color, black);  // the first landmark vector
        }
        EXPECT_EQ(ls.back()->marker, rt::Marker::Diamond);  // the reference landmarks
    }
    // showform5 shares the reader.
    rt::cla();
    showform5(kRef, core::reversepwarb(kRef, kScores), 20, 1, 2, 1, 2, st);
    EXPECT_EQ(lines().front()->color, red);
}

// A line format the reader refuses ends the display before the picture is
// cleared, the rotation dialog opened or a message shown.
TEST_F(DeformationDisplay, RefusedLineFormatLeavesThePicture) {
    angle_box("0");
    const rt::Handle toggle = control(rt::ControlStyle::ToggleButton, "RotateRequest", {{"Value", 1.0}});
    struct Case {
        double kind;
        const char* linespec;
        const char* symboltype;
    };
    const Case cases[] = {{1, "Q", "kd"},  {4, "rr", "kd"}, {5, "k-:", "kd"},
                          {3, "kq", "kd"}, {2, "k", "kdd"}, {98, "k", "Z"}};
    for (const Case& c : cases) {
        rt::cla();
        showshape(kRef, "ro");
        DeformationSettings st = settings();
        st.linespec = c.linespec;
        st.symboltype = c.symboltype;
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " " << c.linespec << " " << c.symboltype);
        EXPECT_THROW(showpw5(kRef, kScores, 20, c.kind, 2, 1, 2, st), rt::Error);
        EXPECT_EQ(lines().size(), kK);
        EXPECT_EQ(lines()[0]->color, (rt::Color{1, 0, 0}));
    }
    EXPECT_TRUE(fe().shown().empty());
    EXPECT_EQ(fe().pending(), 0u);
    // A line format the kind does not draw with is not read.
    rt::cla();
    DeformationSettings st = settings();
    st.linespec = "Q";
    rt::set(toggle, {{"Value", 0.0}});
    EXPECT_NO_THROW(showpw5(kRef, kScores, 20, 2, 2, 1, 2, st));
}

TEST_F(DeformationDisplay, KindFiveDrawsOverWhatTheAxesShow) {
    angle_box("0");
    showshape(rt::Matrix{{5, 5, 6, 6, 1}}, "ro");  // e.g. a score plot
    const DeformationResult r = showpw5(kRef, kScores, 20, 5, 2, 1, 2);
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 2 + 1 + kK + 2 * kK + kK);
    EXPECT_EQ(ls[0]->x[0], 5);                      // the earlier picture stays
    EXPECT_EQ(ls[2]->color, (rt::Color{1, 1, 1}));  // the white point
    // Vectors run from the reference to the target.
    const rt::Matrix t = core::vertxy(r.bigrefdef2);
    EXPECT_EQ(ls[3]->x[0], kRef(0, 0));
    EXPECT_EQ(ls[3]->x[1], t(0, 0));
    // Limits refitted over everything.
    const rt::Matrix lim = rt::axis();
    EXPECT_GE(lim(0, 1), 6);
    EXPECT_LE(lim(0, 0), -0.5);
}

// A trimmed grid keeps the numbers the whole grid showed.
TEST_F(DeformationDisplay, LandmarkNumbers) {
    struct Case {
        double kind;
        bool showform;
        std::size_t texts;
        bool trimmed = false;
    };
    const Case cases[] = {{1, false, kK}, {3, false, kK},       {10, false, kK},     {98, false, 0},
                          {1, true, 0},   {1, false, kK, true}, {4, false, kK, true}};
    angle_box("0");
    number_button(1);
    for (const Case& c : cases) {
        rt::cla();
        DeformationSettings st = settings();
        if (c.trimmed) {
            st.trimreq = 1;
            for (int stage = 0; stage < 4; ++stage) fe().queue_pick(0, 0, 3);
        }
        if (c.showform)
            showform5(kRef, core::reversepwarb(kRef, kScores), 20, c.kind, 2, 1, 2, st);
        else
            showpw5(kRef, kScores, 20, c.kind, 2, 1, 2, st);
        EXPECT_EQ(fe().pending(), 0u);
        const auto ts = texts();
        ASSERT_EQ(ts.size(), c.texts) << c.kind;
        for (std::size_t i = 0; i < ts.size(); ++i) {
            EXPECT_EQ(ts[i]->lines.at(0), std::to_string(i + 1));
            EXPECT_NEAR(ts[i]->x, kRef(0, 2 * i) + 0.02, 1e-15);
            EXPECT_NEAR(ts[i]->y, kRef(0, 2 * i + 1) + 0.02, 1e-15);
        }
    }
}

// Trimming: four stages move one corner index each; right click or Escape
// ends a stage; the corners stay on the grid.
TEST_F(DeformationDisplay, GridTrimming) {
    angle_box("0");
    const GridSize s = grid_of_reference();
    const std::size_t nx = static_cast<std::size_t>(s.nx), ny = static_cast<std::size_t>(s.ny);
    using Clicks = std::vector<std::pair<double, int>>;  // x and button of each click; button 0 = Escape
    const Clicks right{{0, 3}};
    struct Case {
        const char* name;
        Clicks stage1, stage3;
        std::size_t along_x, along_y;  // grid lines drawn after the trim
    };
    const Case cases[] = {
        {"four right clicks", right, right, ny - 3, nx - 3},
        {"escape", {{0, 0}}, {{0, 0}}, ny - 3, nx - 3},
        {"one step right", {{100, 1}, {0, 3}}, right, ny - 3, nx - 4},
        {"one step left", {{-100, 1}, {0, 3}}, right, ny - 3, nx - 2},
        {"kept on the grid",
         {{-100, 1}, {-100, 2}, {-100, 1}, {-100, 1}, {-100, 1}, {0, 3}},
         {{100, 1}, {100, 1}, {0, 3}},
         ny - 3,
         nx},
    };
    for (const Case& c : cases) {
        rt::cla();
        for (const Clicks* stage : {&c.stage1, &right, &c.stage3, &right}) {
            for (const auto& [x, button] : *stage) {
                if (button == 0)
                    fe().queue_pick_cancel();
                else
                    fe().queue_pick(x, 0, button);
            }
        }
        DeformationSettings st = settings();
        st.trimreq = 1;
        showpw5(kRef, kScores, 20, 1, 2, 1, 2, st);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fe().pending(), 0u);
        const auto ls = lines();
        ASSERT_EQ(ls.size(), c.along_x + c.along_y + 1);
        EXPECT_EQ(ls.front()->x.size(), c.along_y);                // nodes along x per line
        EXPECT_EQ(ls.back()->marker_face, rt::ColorSpec::none());  // reference points drawn afresh
        // Each stage said what to click, and the prompt went with the last.
        const std::vector<std::string>& prompts = fe().prompts();
        ASSERT_GE(prompts.size(), 5u);
        for (int stage = 0; stage < 4; ++stage) {
            const std::string& p = prompts[prompts.size() - 5 + std::size_t(stage)];
            EXPECT_EQ(p.rfind("Trim grid, step " + std::to_string(stage + 1) + " of 4: click ", 0), 0u) << p;
            EXPECT_NE(p.find("right-click"), std::string::npos) << p;
        }
        EXPECT_EQ(prompts.back(), "");
    }
}

// The last trim stage echoes markloy after every move in showpw5, and only
// when it is lowered in showform5.
TEST_F(DeformationDisplay, TrimEchoOfTheLastStage) {
    angle_box("0");
    rt::console().set_echo_enabled(true);
    for (const bool two_forms : {false, true}) {
        for (int i = 0; i < 3; ++i) fe().queue_pick(0, 0, 3);
        fe().queue_pick(0, -100, 1);  // lowers markloy
        fe().queue_pick(0, 100, 1);   // raises it again
        fe().queue_pick(0, 0, 3);
        DeformationSettings st = settings();
        st.trimreq = 1;
        rt::console().take_captured();
        if (two_forms)
            showform5(kRef, core::reversepwarb(kRef, kScores), 20, 1, 2, 1, 2, st);
        else
            showpw5(kRef, kScores, 20, 1, 2, 1, 2, st);
        const std::string text = rt::console().take_captured();
        std::size_t echoes = 0;
        for (std::size_t at = text.find("markloy"); at != std::string::npos; at = text.find("markloy", at + 1))
            ++echoes;
        EXPECT_EQ(echoes, two_forms ? 1u : 2u) << text;
    }
    rt::console().set_echo_enabled(false);
}

TEST_F(DeformationDisplay, CrossedCornersDrawNoGridButTheVectors) {
    angle_box("0");
    // Stage 3 moves the second corner far to the left of the first.
    for (int i = 0; i < 2; ++i) fe().queue_pick(0, 0, 3);
    for (int i = 0; i < 40; ++i) fe().queue_pick(-100, 0, 1);
    fe().queue_pick(0, 0, 3);
    fe().queue_pick(0, 0, 3);
    DeformationSettings st = settings();
    st.trimreq = 1;
    showpw5(kRef, kScores, 20, 4, 2, 1, 2, st);
    EXPECT_EQ(lines().size(), kK + 2 * kK + 1);
}

TEST_F(DeformationDisplay, TrimOnlyForGridKinds) {
    angle_box("0");
    DeformationSettings st = settings();
    st.trimreq = 1;
    for (const double kind : {2.0, 3.0, 10.0, 98.0}) showpw5(kRef, kScores, 20, kind, 2, 1, 2, st);
    EXPECT_TRUE(fe().shown().empty());  // no clicks were asked for
}

TEST_F(DeformationDisplay, UnusableGridRangeOrDensityIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double npts, f;
    };
    const Case cases[] = {{20, nan}, {20, 0.5}, {20, 0.2}, {20, -2}, {20, 0.5000001},
                          {0, 1},    {-4, 1},   {nan, 1},  {5000, 1}};
    angle_box("0");
    for (const Case& c : cases) {
        rt::cla();
        showshape(kRef, "ro");
        fe().clear_shown();
        DeformationSettings st = settings();
        st.rangeexpansion = c.f;
        const DeformationResult r = showpw5(kRef, kScores, c.npts, 1, 2, 1, 2, st);
        SCOPED_TRACE(::testing::Message() << "npts " << c.npts << " f " << c.f);
        EXPECT_FALSE(r.drawn);
        EXPECT_EQ(message_boxes(), 1u);
        EXPECT_LE(lines().size(), kK);  // no deformation drawn
    }
    // Kinds 98 and 99 draw no grid and so need none.
    fe().clear_shown();
    EXPECT_TRUE(showpw5(kRef, kScores, 20, 98, 2, 1, 2,
                        [] {
                            DeformationSettings s;
                            s.rangeexpansion = 0;
                            return s;
                        }())
                    .drawn);
    EXPECT_TRUE(fe().shown().empty());
}

TEST_F(DeformationDisplay, TwoFormDisplayExaggeratesTheDisplacement) {
    angle_box("0");
    const rt::Matrix target{{-0.45, -0.3, 0.5, -0.25, 0.4, 0.35, -0.4, 0.32, 3}};
    for (const double ex : {0.0, 1.0, 2.5}) {
        const DeformationResult r = showform5(kRef, target, 20, 98, 2, 1, 2, settings(), ex);
        EXPECT_EQ(r.bigrefdef2, target);
        for (rt::Index i = 0; i < 8; ++i)
            EXPECT_NEAR(r.bigrefdef(0, i), kRef(0, i) + ex * (target(0, i) - kRef(0, i)), 1e-10) << ex;
        EXPECT_EQ(r.bigrefdef(0, 8), 1);
    }
    // Kind 5 draws the plain displacement whatever the exaggeration.
    showform5(kRef, target, 20, 5, 2, 1, 2, settings(), 3);
    const auto ls = lines();
    EXPECT_EQ(ls[1]->x[1], target(0, 0));
    // Type 3 fits the target onto the reference; another width is an error.
    EXPECT_NO_THROW(showform5(kRef, target, 20, 98, 3, 1, 2));
    EXPECT_THROW(showform5(kRef, target.leftCols(7), 20, 98, 2, 1, 2), rt::Error);
}

}  // namespace
}  // namespace display
