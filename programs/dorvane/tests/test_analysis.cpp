// The analysis, the views, the score plot and its markers, the eigenvalues.
#include <cmath>

#include "dorvane_fixture.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/dorvane/deformation_call.hpp"
#include "programs/dorvane/messages.hpp"
#include "runtime/text.hpp"

namespace {

using DorvaneAnalysis = DorvaneTest;

std::vector<rt::Handle> lines_in_axes() {
    std::vector<rt::Handle> out;
    for (rt::Handle h : rt::graphics().object(rt::gca()).children)
        if (rt::graphics().type(h) == rt::ObjectType::Line) out.push_back(h);
    return out;
}

// Everything the axes show, as comparable data.
std::vector<std::vector<double>> drawn_data() {
    std::vector<std::vector<double>> out;
    for (rt::Handle h : lines_in_axes()) {
        const rt::LineObject& l = rt::graphics().line(h);
        std::vector<double> v = l.x;
        v.insert(v.end(), l.y.begin(), l.y.end());
        out.push_back(v);
    }
    return out;
}

TEST_F(DorvaneAnalysis, NoGroupListComputesTheComponentsAndShowsTheirShares) {
    analyse();
    const dorvane::State& s = state();
    EXPECT_EQ(s.analysis.NumPCA(0), 7);
    EXPECT_EQ(s.analysis.PCAScores.rows(), 6);
    EXPECT_EQ(s.analysis.PCAScores.cols(), 6);
    EXPECT_EQ(s.analysis.pwscores.cols(), 7);
    EXPECT_EQ(s.sample.GLIST, rt::Matrix::Ones(6, 1));
    EXPECT_EQ(text(tags::XBox), "1");
    EXPECT_EQ(text(tags::YBox), "2");
    EXPECT_EQ(text(tags::XBoxExp), rt::format("%1.4f", s.analysis.percentexp(0, 5)));
    EXPECT_EQ(text(tags::YBoxExp), rt::format("%1.4f", s.analysis.percentexp(0, 4)));
    EXPECT_EQ(text(tags::GroupBox), "No Group List Used");
    for (rt::Index j = 0; j < s.sample.reference.size(); ++j)
        EXPECT_NEAR(s.sample.reference(j) * 10000, std::round(s.sample.reference(j) * 10000), 1e-9) << "four decimals";
    EXPECT_EQ(rt::get_text(rt::gcf(), "Pointer"), "arrow");
    // The reference form and every specimen, each landmark filled with its colour.
    const auto lines = lines_in_axes();
    EXPECT_EQ(lines.size(), 5u * 7u);
    for (rt::Handle h : lines) {
        const rt::LineObject& l = rt::graphics().line(h);
        EXPECT_EQ(l.marker_face, rt::ColorSpec::of(l.color));
    }
}

TEST_F(DorvaneAnalysis, TheBusyPointerGoesAwayWhenTheAnalysisFails) {
    act_with_file("LoadData", "sample.txt");
    state().settings.referencetype = rt::scalar(1);
    state().sample.reference = rt::Matrix{{0, 0, 1, 0, 0, 1, 1}};  // three landmarks for a sample of five
    EXPECT_THROW(act("NoGroupList"), rt::Error);
    EXPECT_EQ(rt::get_text(rt::gcf(), "Pointer"), "arrow");
    EXPECT_EQ(state().analysis.PCAScores.size(), 0);
}

TEST_F(DorvaneAnalysis, ViewsAndDisplaysNeedAnAnalysis) {
    act_with_file("LoadData", "sample.txt");
    for (const char* action :
         {"ShowProcrustes", "ShowBC", "ShowSBR", "ShowMeans", "ShowPCAAxis", "ShowMarker1PCA", "ShowPCADeformationPS",
          "ScreePlot", "ScreePercentages", "CheckSig", "UpXAxis", "SaveOneAxis"}) {
        const std::size_t before = dialogs();
        act(action);
        ASSERT_EQ(dialogs(), before + 1) << action;
        EXPECT_EQ(last_dialog().text, dorvane::messages::scores_not_calculated) << action;
    }
    EXPECT_EQ(axes_children(), 0u);
}

TEST_F(DorvaneAnalysis, GroupMeansDrawOneFormPerGroup) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadGroupList", "groups.txt");
    act("ShowMeans", rt::Value(1.0));
    const auto lines = lines_in_axes();
    ASSERT_EQ(lines.size(), 3u * 5u);
    // BC on landmarks 1 and 2: every mean has them at (0, 0) and (1, 0).
    for (std::size_t g = 0; g < 3; ++g) {
        const rt::LineObject& l1 = rt::graphics().line(lines[g * 5]);
        const rt::LineObject& l2 = rt::graphics().line(lines[g * 5 + 1]);
        EXPECT_NEAR(l1.x[0], 0, 1e-12);
        EXPECT_NEAR(l1.y[0], 0, 1e-12);
        EXPECT_NEAR(l2.x[0], 1, 1e-12);
        EXPECT_NEAR(l2.y[0], 0, 1e-12);
    }
}

TEST_F(DorvaneAnalysis, ComponentNumbersOutsideTheRangeAreRefusedBeforeDrawing) {
    analyse();
    act("ShowProcrustes");
    const std::size_t drawn = axes_children();
    // Each refusal names what its box holds, as typed.
    auto refusal = [](const char* held) { return rt::format(dorvane::messages::component_range, 6.0, held); };
    type(tags::XBox, "0");
    act("ShowPCAAxis");
    EXPECT_EQ(last_dialog().text, refusal("0"));
    type(tags::XBox, "1");
    type(tags::YBox, "7");
    act("ShowMarker1PCA");
    EXPECT_EQ(last_dialog().text, refusal("7"));
    type(tags::ShowBox, "2.5");
    act("ShowPCADeformationBC");
    EXPECT_EQ(last_dialog().text, refusal("2.5"));
    type(tags::ShowBox, "6.0000001");
    act("ShowPCADeformationBC");
    EXPECT_EQ(last_dialog().text, refusal("6.0000001"));
    type(tags::ShowBox, "7");
    act("SaveOneAxis");
    EXPECT_EQ(last_dialog().kind, "msgbox") << "no file dialog";
    EXPECT_EQ(axes_children(), drawn);
}

TEST_F(DorvaneAnalysis, SteppingKeepsTheComponentInRange) {
    analyse();
    struct Case {
        const char* action;
        kit::Tag box;
        kit::Tag share;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"DownXAxis", tags::XBox, tags::XBoxExp, "1", "1"},
        {"UpXAxis", tags::XBox, tags::XBoxExp, "1", "2"},
        {"UpYAxis", tags::YBox, tags::YBoxExp, "6", "6"},
        {"DownYAxis", tags::YBox, tags::YBoxExp, "6", "5"},
        {"UpDisplay", tags::ShowBox, tags::VarianceBox, "9", "6"},
        {"DownDisplay", tags::ShowBox, tags::VarianceBox, "0", "1"},
    };
    for (const Case& c : cases) {
        type(c.box, c.from);
        act(c.action);
        EXPECT_EQ(text(c.box), c.to) << c.action << " from " << c.from;
        const int p = std::stoi(c.to);
        EXPECT_EQ(text(c.share), rt::num2str(state().analysis.percentexp(0, 6 - p))) << c.action;
    }
}

TEST_F(DorvaneAnalysis, ScorePlotDrawsEverySpecimenWithSignsLabelsAndCentroids) {
    act_with_file("LoadData", "sample.txt");
    act_with_file("LoadGroupList", "groups.txt");
    tick(tags::AxisOnePos, 0);
    tick(tags::PCALabel, 1);
    tick(tags::CentroidButton, 1);
    act("ShowPCAAxis");
    const dorvane::State& s = state();
    const auto lines = lines_in_axes();
    ASSERT_EQ(lines.size(), 6u + 3u);
    for (rt::Index i = 0; i < 6; ++i) {
        const rt::LineObject& l = rt::graphics().line(lines[static_cast<std::size_t>(i)]);
        EXPECT_DOUBLE_EQ(l.x[0], -s.analysis.PCAScores(i, 5)) << i;
        EXPECT_DOUBLE_EQ(l.y[0], s.analysis.PCAScores(i, 4)) << i;
    }
    const rt::LineObject& centroid = rt::graphics().line(lines[6]);
    EXPECT_EQ(centroid.marker_size, 12);
    EXPECT_NEAR(centroid.x[0], -(s.analysis.PCAScores(0, 5) + s.analysis.PCAScores(1, 5)) / 2, 1e-15);
    std::vector<std::string> labels;
    for (rt::Handle h : rt::graphics().object(rt::gca()).children)
        if (rt::graphics().type(h) == rt::ObjectType::Text) labels.push_back(rt::graphics().text(h).lines.at(0));
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0], "  1");
}

// The warp score rows the deformation actions hand to the display: component
// p is column NumPCA - p; a component's row is rounded to five decimals, a
// marker's is not.
TEST_F(DorvaneAnalysis, DeformationsShowTheRowOfTheChosenComponents) {
    analyse();
    tick(tags::DeFormat, 3);  // landmark vectors: every coordinate of the target is drawn
    const dorvane::State& s = state();
    const rt::Matrix& V = s.analysis.Vmatrix;  // 6 x 6, NumPCA 7
    const auto expected_drawing = [&](const rt::Matrix& row) {
        dorvane::show_deformation(state(), row, 3, 2, 1, 2, 1, 0);
        return drawn_data();
    };

    type(tags::ExagerationBox, "2.5");
    type(tags::ShowBox, "2");
    act("ShowPCADeformationPS");
    const auto component = drawn_data();
    rt::Matrix row(1, 7);
    for (rt::Index r = 0; r < 6; ++r) row(r) = std::round(250000 * V(r, 4)) / 100000;
    row(6) = 2.5;
    EXPECT_EQ(component, expected_drawing(row));

    // The marker picked on the plot of components 1 and 2 weights the
    // components in the boxes when the deformation is asked for.
    type(tags::MarkerScaleBox, "2");
    act("ShowPCAAxis");
    fe().queue_pick(0.0123456789, -0.0234567891);
    act("PlaceM1");
    type(tags::XBox, "1");
    type(tags::YBox, "3");
    tick(tags::MarkerSuperList, 3);  // Procrustes
    act("ShowMarker1PCA");
    const auto marker = drawn_data();
    for (rt::Index r = 0; r < 6; ++r) row(r) = 2 * (V(r, 5) * 0.0123456789 + V(r, 3) * -0.0234567891);
    row(6) = 2;
    EXPECT_EQ(marker, expected_drawing(row));
}

TEST_F(DorvaneAnalysis, MarkersAreDrawnWhereTheyWerePickedAndAgainOnRequest) {
    act("RestoreMarkers");  // no sample yet: no point to draw
    EXPECT_EQ(axes_children(), 0u);
    analyse();
    act("ShowPCAAxis");
    const std::size_t plot = lines_in_axes().size();
    fe().queue_pick(0.02, -0.01);
    act("PlaceM1");
    fe().queue_pick(-0.03, 0.04);
    act("PlaceM2");
    fe().queue_pick_cancel();
    act("PlaceM2");  // a cancelled pick keeps marker 2
    EXPECT_EQ(state().markers.marker2x(0), -0.03);
    // Each pick said what to click while it waited, the cancelled one too.
    EXPECT_EQ(fe().prompts(),
              (std::vector<std::string>{kit::marker1_prompt, "", kit::marker2_prompt, "", kit::marker2_prompt, ""}));
    act("RestoreMarkers");
    const auto lines = lines_in_axes();
    ASSERT_EQ(lines.size(), plot + 8);
    struct Expected {
        double x, y;
        rt::Color color;
        rt::Marker marker;
        double size;
        rt::ColorSpec face;
    };
    const rt::Color red{1, 0, 0}, green{0, 1, 0}, black{0, 0, 0};
    const Expected one_then_two[4] = {
        {0.02, -0.01, red, rt::Marker::Circle, 6, rt::ColorSpec::of(red)},
        {0.02, -0.01, black, rt::Marker::Plus, 8, rt::ColorSpec::none()},
        {-0.03, 0.04, green, rt::Marker::Circle, 6, rt::ColorSpec::of(green)},
        {-0.03, 0.04, black, rt::Marker::Plus, 8, rt::ColorSpec::none()},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const Expected& e = one_then_two[i % 4];
        const rt::LineObject& l = rt::graphics().line(lines[plot + i]);
        EXPECT_EQ(l.x, std::vector<double>{e.x}) << i;
        EXPECT_EQ(l.y, std::vector<double>{e.y}) << i;
        EXPECT_EQ(l.color, e.color) << i;
        EXPECT_EQ(l.marker, e.marker) << i;
        EXPECT_EQ(l.marker_size, e.size) << i;
        EXPECT_EQ(l.marker_face, e.face) << i;
    }
}

// A marker picked on a plot drawn with a mirrored axis stands for the scores
// of the point as plotted: the deformation is the one of the unmirrored point.
TEST_F(DorvaneAnalysis, MarkerDeformationsUndoTheSignsOfThePlot) {
    analyse();
    type(tags::MarkerScaleBox, "1");
    act("ShowPCAAxis");
    fe().queue_pick(0.02, 0.01);
    act("PlaceM1");
    act("ShowMarker1PCA");
    const auto plain = drawn_data();

    tick(tags::AxisOnePos, 0);
    act("ShowPCAAxis");
    fe().queue_pick(-0.02, 0.01);
    act("PlaceM1");
    act("ShowMarker1PCA");
    EXPECT_EQ(drawn_data(), plain);
}

// The baseline boxes are read by every view and deformation, but only a
// registration on the baseline needs landmark numbers in them.
TEST_F(DorvaneAnalysis, BaselineBoxesMatterOnlyToBaselineRegistrations) {
    analyse();
    type(tags::BaseBox1, "");
    type(tags::BaseBox2, "two");
    for (const char* action : {"ShowPCADeformationPS", "ShowMeans", "ShowMarker1PCA"}) {
        rt::cla();
        tick(tags::MarkerSuperList, 3);  // Procrustes
        EXPECT_NO_THROW(act(action, rt::Value(0.0))) << action;
        EXPECT_GT(axes_children(), 0u) << action;
    }
    // The boxes are checked before the picture is cleared; the message says
    // which landmark numbers are allowed.
    const auto drawn = axes_children();
    const std::string refusal = "Please enter a landmark number from 1 to 5 in each baseline box, not \"\" and \"two\"";
    for (const char* action : {"ShowPCADeformationBC", "ShowPCADeformationSBR", "ShowBC", "ShowSBR"}) {
        fe().clear_shown();
        EXPECT_NO_THROW(act(action)) << action;
        ASSERT_EQ(dialogs(), 1u) << action;
        EXPECT_EQ(last_dialog().text, refusal) << action;
        EXPECT_EQ(axes_children(), drawn) << action;
    }
    fe().clear_shown();
    act("ShowMeans", rt::Value(1.0));
    EXPECT_EQ(last_dialog().text, refusal);
    EXPECT_EQ(axes_children(), drawn);

    // One landmark in both boxes draws nothing and says so.
    type(tags::BaseBox1, "2");
    type(tags::BaseBox2, "2");
    fe().clear_shown();
    act("ShowBC");
    EXPECT_EQ(last_dialog().text,
              "The baseline boxes both hold landmark 2, Please enter two different landmark numbers from 1 to 5");
    EXPECT_EQ(axes_children(), drawn);

    // A specimen whose baseline landmarks lie at one point cannot be
    // registered on them: named, and the picture stays.
    state().sample.DATA(1, 2) = state().sample.DATA(1, 0);
    state().sample.DATA(1, 3) = state().sample.DATA(1, 1);
    type(tags::BaseBox1, "1");
    for (const char* action : {"ShowBC", "ShowSBR"}) {
        fe().clear_shown();
        act(action);
        ASSERT_EQ(dialogs(), 1u) << action;
        EXPECT_EQ(last_dialog().text,
                  "Specimen 2 of the sample has its baseline landmarks 1 and 2 at one point, so it cannot be "
                  "registered on them, Please choose two other baseline landmarks")
            << action;
        EXPECT_EQ(axes_children(), drawn) << action;
    }
}

// A deformation scale that is no finite number, or so large that the scores
// overflow, and a grid range that is none or too large (an empty grid), are
// refused with a message and the picture stays.
TEST_F(DorvaneAnalysis, DeformationScalesMustGiveFiniteScores) {
    analyse();
    act("ShowPCADeformationPS");
    const auto drawn = drawn_data();
    struct Case {
        kit::Tag box;
        const char* typed;
        const char* action;
        std::string refusal;
    };
    const Case cases[] = {
        {tags::ExagerationBox, "NaN", "ShowPCADeformationPS", rt::format(kit::scale_value_text, "NaN")},
        {tags::ExagerationBox, "-Inf", "ShowPCADeformationPS", rt::format(kit::scale_value_text, "-Inf")},
        {tags::ExagerationBox, "1e305", "ShowPCADeformationPS", rt::format(kit::scale_too_large_text, "1e305")},
        {tags::MarkerScaleBox, "Inf", "ShowMarker1PCA", rt::format(kit::marker_scale_value_text, "Inf")},
        {tags::RangeBox, "Inf", "ShowPCADeformationPS",
         "Please enter a grid range factor above 0.5 and at most 1000000 in the Range box, not Inf"},
        {tags::RangeBox, "1e308", "ShowMarker1PCA",
         "Please enter a grid range factor above 0.5 and at most 1000000 in the Range box, not 1e308"},
    };
    for (const Case& c : cases) {
        type(tags::ExagerationBox, "1");
        type(tags::MarkerScaleBox, "1");
        type(tags::RangeBox, "1");
        type(c.box, c.typed);
        tick(tags::MarkerSuperList, 3);  // Procrustes
        fe().clear_shown();
        act(c.action);
        ASSERT_EQ(dialogs(), 1u) << c.typed;
        EXPECT_EQ(last_dialog().text, c.refusal);
        EXPECT_EQ(drawn_data(), drawn) << c.typed;
    }
}

// The Angle box takes one number of degrees from -360 to 360 wherever the
// forms are turned by it: the deformations in the Procrustes frame (the
// interactive rotation off), the Procrustes view, the analysis and the
// reference drawn. Near the largest number the turn's radians overflow and
// every form would be drawn from NaN; a refusal leaves the picture as it was.
// The displays that do not turn (BC) do not read the box.
TEST_F(DorvaneAnalysis, TheAngleBoxTakesATurnThatCanBeDrawn) {
    struct Case {
        const char* typed;
        const char* action;
        const char* shown;  // in the refusal; nullptr: drawn
    };
    const Case cases[] = {
        {"1e308", "ShowPCADeformationPS", "1e308"},
        {"-1e308", "ShowPCADeformationPS", "-1e308"},
        {"Inf", "ShowPCADeformationPS", "Inf"},
        {"NaN", "ShowPCADeformationPS", "NaN"},
        {"ninety", "ShowPCADeformationPS", "\"ninety\""},
        {"1e300", "ShowPCADeformationPS", "1e300"},  // finite radians, but no turn anyone means
        {"-361", "ShowMarker2PCA", "-361"},
        {"360.0000001", "ShowMarker2PCA", "360.0000001"},  // as typed, not the 360 the box takes
        {"1e308", "ShowProcrustes", "1e308"},
        {"1e308", "NoGroupList", "1e308"},
        {"1e308", "LoadReference", "1e308"},
        {"-360", "ShowPCADeformationPS", nullptr},
        {"359.5", "ShowMarker2PCA", nullptr},
        {"1e308", "ShowPCADeformationBC", nullptr},
        {"1e308", "ShowBC", nullptr},
    };
    analyse();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.typed);
        type(tags::RefAngleBox, "0");
        act("ShowPCADeformationPS");
        const auto before = drawn_data();
        const rt::Matrix scores = state().analysis.PCAScores;
        tick(tags::MarkerSuperList, 3);  // Procrustes
        type(tags::RefAngleBox, c.typed);
        fe().clear_shown();
        act(c.action);
        if (c.shown) {
            ASSERT_EQ(dialogs(), 1u);
            EXPECT_EQ(last_dialog().text, rt::format(kit::angle_value_text, c.shown));
            EXPECT_EQ(drawn_data(), before);
            EXPECT_EQ(state().analysis.PCAScores, scores);
            continue;
        }
        EXPECT_EQ(dialogs(), 0u);
        const auto drawn = drawn_data();
        EXPECT_FALSE(drawn.empty());
        for (const std::vector<double>& line : drawn)
            for (const double v : line) ASSERT_TRUE(std::isfinite(v));
    }
}

// Samples that load but give no components say why, and keep what was there.
TEST_F(DorvaneAnalysis, SamplesWithoutComponentsSayWhy) {
    struct Case {
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        // The same shape moved, turned and scaled.
        {"identical.txt", dorvane::messages::no_variation},
        // Landmarks 1 and 2 at one point in every specimen, so in the consensus.
        {"sample_twins.txt", rt::format(dorvane::messages::reference_twins, 1.0, 2.0)},
    };
    for (const Case& c : cases) {
        act_with_file("LoadData", c.file);
        fe().clear_shown();
        act("NoGroupList");
        ASSERT_EQ(dialogs(), 1u) << c.file;
        EXPECT_EQ(last_dialog().text, c.message);
        EXPECT_EQ(state().analysis.PCAScores.size(), 0) << c.file;
        EXPECT_EQ(text(tags::XBoxExp), "") << c.file;
    }
}

// 2 specimens of a million landmarks load, but their spline matrices would
// need terabytes: refused before anything changes, with the need stated.
TEST_F(DorvaneAnalysis, AnalysesTooBigForTheMachineAreRefusedUpFront) {
    analyse();
    const rt::Matrix shown_scores = state().analysis.PCAScores;
    rt::Matrix big = rt::Matrix::Zero(2, 2000001);
    for (rt::Index j = 0; j < 2000000; ++j) big(0, j) = big(1, j) = static_cast<double>(j % 7);
    state().sample.DATA = big;
    fe().clear_shown();
    act("NoGroupList");
    ASSERT_EQ(dialogs(), 1u);
    const std::string& refusal = last_dialog().text;
    EXPECT_EQ(refusal.rfind("The analysis of 2 specimens of 1000000 landmarks needs at least ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(" TB of memory, more than this computer can give, Please load a smaller sample"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(state().analysis.PCAScores, shown_scores);
    EXPECT_EQ(state().sample.GLIST, rt::Matrix::Ones(6, 1));
}

TEST_F(DorvaneAnalysis, EigenvalueTestReportsInAMessageBox) {
    analyse();
    act("CheckSig");
    EXPECT_EQ(last_dialog().title, "Test for significantly different PCAs");
    EXPECT_EQ(last_dialog().text.rfind("The number of distinct eigenvalues is ", 0), 0u);
    EXPECT_EQ(last_dialog().text.back(), ' ');
}

TEST_F(DorvaneAnalysis, ScreePlotsShowTheEigenvaluesLargestFirst) {
    analyse();
    act("ScreePercentages");
    const auto lines = lines_in_axes();
    ASSERT_EQ(lines.size(), 1u);
    const rt::LineObject& l = rt::graphics().line(lines[0]);
    ASSERT_EQ(l.y.size(), 6u);
    double total = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l.x[i], static_cast<double>(i + 1));
        EXPECT_NEAR(l.y[i], 100 * state().analysis.percentexp(0, static_cast<rt::Index>(5 - i)), 1e-12);
        total += l.y[i];
    }
    EXPECT_NEAR(total, 100, 1e-12);
    EXPECT_EQ(rt::get_text(rt::get(rt::gca(), "Title").scalar(), "String"), "Scree Plot as Percentage of Variance");
}

}  // namespace
