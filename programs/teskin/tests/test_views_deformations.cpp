// The sample views, the score plot and the deformations: what each draws in
// the main window's axes.
#include <cmath>
#include <functional>

#include "core/geometry.hpp"
#include "display/showpw5.hpp"
#include "programs/teskin/canonical_variates.hpp"
#include "programs/teskin/messages.hpp"
#include "stats/canonical_variates.hpp"
#include "teskin_fixture.hpp"

namespace {

using TeskinDrawing = TeskinTest;

struct Point {
    double x, y;
};

// The one-point lines of the main axes, in drawing order.
std::vector<Point> points() {
    std::vector<Point> p;
    for (const rt::Handle h : rt::graphics().object(kit::find(tags::axes1)).children) {
        if (rt::graphics().type(h) != rt::ObjectType::Line) continue;
        const rt::Matrix x = rt::get(h, "XData").matrix(), y = rt::get(h, "YData").matrix();
        if (x.size() == 1) p.push_back({x(0), y(0)});
    }
    return p;
}

// Everything the lines of the main axes hold, for comparing two drawings.
std::vector<rt::Matrix> line_data() {
    std::vector<rt::Matrix> d;
    for (const rt::Handle h : rt::graphics().object(kit::find(tags::axes1)).children) {
        if (rt::graphics().type(h) != rt::ObjectType::Line) continue;
        d.push_back(rt::get(h, "XData").matrix());
        d.push_back(rt::get(h, "YData").matrix());
    }
    return d;
}

TEST_F(TeskinDrawing, ViewsRegisterKnownThenUnknownSpecimensAndFillEveryMarker) {
    analyse();
    load_unknowns();
    act("ShowBC");
    std::vector<Point> p = points();
    ASSERT_EQ(p.size(), (15u + 4u) * 4u);
    for (std::size_t i = 0; i < p.size(); i += 4) {  // landmark 1 at (0, 0), landmark 2 at (1, 0)
        EXPECT_NEAR(p[i].x, 0, 1e-12);
        EXPECT_NEAR(p[i].y, 0, 1e-12);
        EXPECT_NEAR(p[i + 1].x, 1, 1e-12);
        EXPECT_NEAR(p[i + 1].y, 0, 1e-12);
    }
    act("ShowSBR");
    p = points();
    for (std::size_t i = 0; i < p.size(); i += 4) {
        const rt::Matrix row{{p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y, p[i + 3].x, p[i + 3].y}};
        EXPECT_NEAR(core::centsize(row)(0), 1, 1e-12);
        EXPECT_NEAR(p[i].y, 0, 1e-12);
        EXPECT_NEAR(p[i + 1].y, 0, 1e-12);
        EXPECT_NEAR((p[i].x + p[i + 1].x + p[i + 2].x + p[i + 3].x) / 4, 0, 1e-12);
    }
    // The Procrustes view turns by the reference angle; a code row whose
    // fill flag is 0 is filled in the views all the same.
    act_with_file("CodeLoad", "codes.txt");
    type(tags::RefAngleBox, "90");
    act("ShowProcrustes");
    p = points();
    EXPECT_NEAR(p[0].x, -state().sample.DATA(0, 1), 1e-12);
    EXPECT_NEAR(p[0].y, state().sample.DATA(0, 0), 1e-12);
    for (const rt::Handle h : rt::graphics().object(main_axes()).children)
        EXPECT_EQ(rt::get(h, "MarkerFaceColor"), rt::get(h, "Color"));
}

TEST_F(TeskinDrawing, ScorePlotShowsUnknownsCentroidsAndNumbers) {
    analyse();
    load_unknowns();
    act_with_file("CodeLoad", "codes.txt");
    tick(tags::PCALabel, 1);
    tick(tags::CentroidButton, 1);
    type(tags::XBox, "2");
    type(tags::YBox, "1");
    act("ShowPCAAxis");
    const rt::Handles children = rt::graphics().object(main_axes()).children;
    // 15 known, 4 unknown, 15 + 4 numbers, 3 centroids.
    ASSERT_EQ(children.size(), 15u + 4u + 19u + 3u);
    const teskin::State& s = state();
    // Specimen 1 at its scores on axis 2 (x) and axis 1 (y); group 3's code
    // row is filled.
    EXPECT_EQ(rt::get(children[0], "XData").scalar(), s.analysis.CVAScores(0, 1));
    EXPECT_EQ(rt::get(children[0], "YData").scalar(), s.analysis.CVAScores(0, 0));
    EXPECT_EQ(rt::get(children[0], "MarkerSize").scalar(), 7);
    EXPECT_EQ(rt::get(children[0], "MarkerFaceColor"), rt::get(children[0], "Color"));
    // Group 2's code row is open (fill flag 0); the unknowns' code 4 is filled.
    EXPECT_EQ(rt::get(children[3], "MarkerFaceColor").text(), "none");
    EXPECT_EQ(rt::get(children[15], "XData").scalar(), s.unknowns.scores.UCVASCORES(0, 1));
    // Numbers: the known in the default colour, the unknown in red.
    EXPECT_EQ(rt::get(children[19], "String").text(), "  1");
    EXPECT_EQ(rt::get(children[34], "String").text(), "  1");
    EXPECT_EQ(rt::get(children[34], "Color").matrix(), (rt::Matrix{{1, 0, 0}}));
    // Centroids: the group means of the known specimens, 3 points larger.
    const rt::Handle c3 = children[40];
    double mean = 0;
    for (rt::Index i = 0; i < 15; ++i)
        if (s.sample.GLIST(i) == 3) mean += s.analysis.CVAScores(i, 1) / 5;
    EXPECT_NEAR(rt::get(c3, "XData").scalar(), mean, 1e-15);
    EXPECT_EQ(rt::get(c3, "MarkerSize").scalar(), 7 + 3);
}

TEST_F(TeskinDrawing, TheAxisDeformationDrawsTheAxisOrItsRegressionDirection) {
    analyse();
    type(tags::ShowBox, "2");
    type(tags::ExagerationBox, "0.5");
    const teskin::State& s = state();
    display::DeformationSettings settings;
    settings.lineweight = 1.5;
    settings.linespec = "k-";
    settings.symboltype = "ko";
    settings.defangle = 10;
    const auto direct = [&](const rt::Matrix& v, double suptype) {
        rt::cla();
        rt::Matrix pw(1, 5);
        pw << 0.5 * v.transpose(), 0.5;
        return display::showpw5(s.sample.reference, pw, 20, 1, suptype, 1, 2, settings).theta;
    };

    act("ShowPCADeformation", rt::Value(0.0));
    const std::vector<rt::Matrix> drawn = line_data();
    direct(s.analysis.Vmatrix.col(1), 0);
    EXPECT_EQ(line_data(), drawn);

    // Along the regression: unit slopes of the warp scores on the axis's scores.
    tick(tags::RegrButton, 1);
    act("ShowPCADeformation", rt::Value(2.0));
    const std::vector<rt::Matrix> regressed = line_data();
    const rt::Matrix g =
        stats::regress_on_score(teskin::score_columns(s.analysis.pwscores), s.analysis.CVAScores.col(1));
    const double theta = direct(g.col(0) / g.col(0).norm(), 2);
    EXPECT_EQ(line_data(), regressed);
    EXPECT_EQ(s.settings.defangle(0), theta);
    EXPECT_NE(regressed, drawn);
}

// Markers are picked on the score plot only: on any other picture a click
// would be taken in its units as scores. There the marker actions say so in
// one message box, with no pick asked for, and change nothing.
TEST_F(TeskinDrawing, MarkersArePickedAndShownOnTheScorePlotOnly) {
    const std::string not_shown =
        "The markers are points of the score plot, which is not shown at this point.  Please press Plot scores "
        "before proceeding";
    analyse();
    act("ShowPCAAxis");
    fe().queue_pick(0.02, -0.01);
    act("PlaceM1");
    const struct {
        const char* picture;
        std::function<void()> draw;
    } pictures[] = {
        {"the superimposed sample", [&] { act("ShowProcrustes"); }},
        {"a deformation grid", [&] { act("ShowPCADeformation", rt::Value(2.0)); }},
        {"the deformation at marker 1", [&] { act("ShowMarker1PCA"); }},
        {"a scree plot", [&] { act("ScreePlot"); }},
        {"a cleared picture", [&] { rt::cla(); }},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.picture);
        p.draw();
        const std::vector<rt::Matrix> drawn = line_data();
        for (const char* action : {"PlaceM1", "PlaceM2", "RestoreMarkers"}) {
            fe().clear_shown();
            EXPECT_NO_THROW(act(action)) << action;
            ASSERT_EQ(dialogs(), 1u) << action;
            EXPECT_EQ(last_dialog().kind, "msgbox");
            EXPECT_EQ(last_dialog().text, not_shown) << action;
        }
        EXPECT_EQ(line_data(), drawn);
        EXPECT_EQ(state().markers.marker1x(0), 0.02);
        EXPECT_EQ(state().markers.marker2x(0), 0);
    }
    EXPECT_EQ(console(), "");
    // Drawn again, the score plot takes picks.
    act("ShowPCAAxis");
    fe().queue_pick(0.05, 0.03);
    fe().clear_shown();
    act("PlaceM2");
    ASSERT_EQ(dialogs(), 1u);
    EXPECT_EQ(last_dialog().kind, "ginput");
    EXPECT_EQ(state().markers.marker2x(0), 0.05);
}

// The markers' coordinates weight the axes in the X and Y boxes when the
// deformation is asked for, not those of the plot they were picked on.
TEST_F(TeskinDrawing, MarkerDeformationsWeightTheAxesOfTheScorePlot) {
    analyse();
    act("ShowPCAAxis");
    fe().queue_pick(0.02, -0.01);
    act("PlaceM1");
    fe().queue_pick(0.05, 0.03);
    act("PlaceM2");
    tick(tags::MarkerSuperList, 1);  // BC
    type(tags::MarkerScaleBox, "2");
    type(tags::XBox, "2");
    type(tags::YBox, "1");
    act("ShowMarkerDif");
    const std::vector<rt::Matrix> drawn = line_data();
    const teskin::State& s = state();
    rt::cla();
    const rt::Matrix v = s.analysis.Vmatrix.col(1) * (0.05 - 0.02) + s.analysis.Vmatrix.col(0) * (0.03 - -0.01);
    rt::Matrix pw(1, 5);
    pw << 2 * v.transpose(), 2;
    display::DeformationSettings settings;
    settings.lineweight = 1.5;
    settings.linespec = "k-";
    settings.symboltype = "ko";
    display::showpw5(s.sample.reference, pw, 20, 1, 0, 1, 2, settings);
    EXPECT_EQ(line_data(), drawn);
}

// The steppers and the scree plots on the eigenvalues [2.5 0.8 0.1] of three
// significant axes, set over a real analysis.
TEST_F(TeskinDrawing, SteppersShowTheEigenvalueOfTheAxisAndScreePlotsShowEverySignificantAxis) {
    analyse();
    state().analysis.Dmatrix = rt::Matrix{{2.5}, {0.8}, {0.1}};
    state().analysis.NumCVA = rt::scalar(3);
    struct Step {
        const char* action;
        kit::Tag box;
        kit::Tag eigenvalue_box;
        const char* before;
        const char* after;
        const char* eigenvalue;
    };
    const Step steps[] = {
        {"UpXAxis", tags::XBox, tags::XBoxExp, "1", "2", "0.8"},
        {"DownXAxis", tags::XBox, tags::XBoxExp, "2", "1", "2.5"},
        {"UpYAxis", tags::YBox, tags::YBoxExp, "2", "3", "0.1"},
        {"DownYAxis", tags::YBox, tags::YBoxExp, "3", "2", "0.8"},
        {"UpDisplay", tags::ShowBox, tags::VarianceBox, "3", "3", "0.1"},    // kept on the last axis
        {"DownDisplay", tags::ShowBox, tags::VarianceBox, "1", "1", "2.5"},  // and on the first
    };
    for (const Step& c : steps) {
        type(c.box, c.before);
        act(c.action);
        EXPECT_EQ(text(c.box), c.after) << c.action;
        EXPECT_EQ(text(c.eigenvalue_box), c.eigenvalue) << c.action;
    }

    const auto scree_values = [] {
        const auto& children = rt::graphics().object(kit::find(tags::axes1)).children;
        EXPECT_EQ(children.size(), 1u);
        return rt::get(children.front(), "YData").matrix();
    };
    act("ScreePlot");
    EXPECT_TRUE(scree_values().isApprox(rt::Matrix{{0.1, 0.8, 2.5}}, 1e-15));
    EXPECT_EQ(rt::get_text(rt::get(kit::find(tags::axes1), "Title").scalar(), "String"), "Scree Plot-Raw Eigenvalues");
    act("ScreePercentages");
    EXPECT_TRUE(scree_values().isApprox(rt::Matrix{{100 * 0.1 / 3.4, 100 * 0.8 / 3.4, 100 * 2.5 / 3.4}}, 1e-12));

    state().analysis.NumCVA = rt::scalar(1);
    act("ScreePlot");
    EXPECT_TRUE(scree_values().isApprox(rt::Matrix{{2.5}}, 1e-15));
    const std::size_t shown = dialogs();
    state().analysis.NumCVA = rt::scalar(0);
    act("ScreePercentages");
    ASSERT_EQ(dialogs(), shown + 1);
    EXPECT_EQ(last_dialog().text, teskin::messages::no_significant_scree);
}

}  // namespace
