// The tests, distance ranges and deformation views: the significance level,
// the busy pointer on every path, the dialogs and the display turn.
#include <cmath>
#include <limits>
#include <memory>

#include "core/baseline.hpp"
#include "pallumet_fixture.hpp"
#include "programs/pallumet/comparisons.hpp"
#include "programs/pallumet/messages.hpp"
#include "runtime/calls.hpp"
#include "runtime/long_work.hpp"
#include "runtime/random.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

using PallumetCompare = PallumetTest;

rt::Matrix ascending(int n) {
    rt::Matrix f(1, n);
    for (int i = 0; i < n; ++i) f(0, i) = i + 1;  // fscores(i) = i
    return f;
}

TEST(PallumetSignificance, BootstrapLevelCountsTheValuesAboveF) {
    const rt::Matrix f = ascending(100);
    struct Case {
        double F, level;
    };
    const Case cases[] = {
        {0.5, 0.99},   // below every value
        {95.5, 0.04},  // fscores(95) <= F < fscores(96)
        {95, 0.04},    // a value equal to F does not exceed it
        {99, 0.01},    // at fscores(99): the largest value is never compared
        {98.5, 0.01},  // only fscores(99) above F: 1/nboots too
        {500, 0.01},  {-std::numeric_limits<double>::infinity(), 0.99},
    };
    for (const Case& c : cases) EXPECT_NEAR(pallumet::bootstrap_level(f, c.F), c.level, 1e-12) << c.F;
    // An F that is not a number has no significance at all (never "not
    // significant"); the actions refuse to show it.
    EXPECT_TRUE(std::isnan(pallumet::bootstrap_level(f, std::nan(""))));
    EXPECT_TRUE(std::isnan(pallumet::f_test_p(rt::Matrix{{std::nan(""), 4, 36}})));
    EXPECT_NEAR(pallumet::f_test_p(rt::Matrix{{2, 3, 4}}), 1 - 0.74361280247182404, 1e-12);
}

// A failure inside any of the six bootstrap actions (here a draw that names
// no specimen) ends it with the error, and the arrow comes back.
TEST_F(PallumetCompare, TheArrowComesBackWhenABootstrapFails) {
    load_pair();
    act_with_file("LoadData3", "g1.txt");
    act_with_file("LoadData4", "g2.txt");
    tick(tags::BootBox, 1);
    for (const char* action :
         {"GoodallFSBR", "GoodallFP", "DistanceDist", "DistanceFour", "FullDistanceDist", "SBRDistanceDist"}) {
        rt::random_stream().inject_uniform({0.5, 1.5});
        EXPECT_THROW(act(action), rt::Error) << action;
        rt::random_stream().clear_injected();
        EXPECT_EQ(pointer(), "arrow") << action;
    }
}

TEST_F(PallumetCompare, ABootstrapActionShowsTheBusyPointerWhileItComputes) {
    load_pair();
    tick(tags::BootBox, 1);
    struct PointerLog : rt::GraphicsListener {
        std::string seen;
        void property_changed(rt::Handle h, std::string_view property) override {
            if (property == "Pointer") seen += rt::get_text(h, "Pointer") + " ";
        }
    } log;
    rt::graphics().add_listener(&log);
    act("GoodallFP");
    rt::graphics().remove_listener(&log);
    EXPECT_EQ(log.seen, "watch arrow ");
}

// Error dialogs warn of a suspect distance and never take the place of the
// window: drawing goes on in its axes.
TEST_F(PallumetCompare, WarningsLeaveTheWindowCurrent) {
    load_pair("g1.txt", "far.txt");
    const rt::Handle window = rt::gcf();
    const rt::Handle axes = rt::gca();
    tick(tags::BootBox, 1);
    act("DistanceDist");
    EXPECT_EQ(last_dialog().kind, "errordlg");
    EXPECT_EQ(last_dialog().text, pallumet::messages::procrustes_distance_suspect);
    EXPECT_EQ(last_dialog().title, "");
    EXPECT_EQ(rt::gcf(), window);
    EXPECT_EQ(rt::gca(), axes);
    // The result was written all the same.
    EXPECT_EQ(text(tags::OutBox).rfind("Partial P. Distance between means 1.4041", 0), 0u);
}

// The SBR range shows the two mean forms of every replicate, group 1's blue
// and group 2's red, one point a landmark, then the two SBR means of the
// whole groups as black crosses; called by name it shows them the same way.
TEST_F(PallumetCompare, TheSBRRangeDrawsTheMeansOfEveryReplicate) {
    load_pair();  // 4 landmarks
    tick(tags::BootBox, 1);
    act("SBRDistanceDist");
    const rt::Matrix children = rt::get(rt::gca(), "Children").matrix();
    ASSERT_EQ(children.size(), 2 * 100 * 4 + 2 * 4);
    auto colour = [&](rt::Index i) { return rt::get(children(i), "Color").matrix(); };
    auto marker = [&](rt::Index i) { return rt::get_text(children(i), "Marker"); };
    // Children newest first: the crosses, then the last replicate's red and
    // blue means, ..., the first replicate's blue mean last.
    EXPECT_EQ(marker(0), "+");
    EXPECT_EQ(colour(7), (rt::Matrix{{0, 0, 0}}));
    EXPECT_EQ(marker(8), "o");
    EXPECT_EQ(colour(8), (rt::Matrix{{1, 0, 0}}));
    EXPECT_EQ(colour(12), (rt::Matrix{{0, 0, 1}}));
    EXPECT_EQ(colour(children.size() - 1), (rt::Matrix{{0, 0, 1}}));

    rt::cla();
    const rt::List sbr = {rt::Value(core::meth3sup(core::basereg(state().DATA1, 1, 2))),
                          rt::Value(core::meth3sup(core::basereg(state().DATA2, 1, 2)))};
    rt::feval("sbrdistbootshow", 1, {sbr[0], sbr[1], rt::Value(10.0), rt::Value(0.2)});
    EXPECT_EQ(axes_children(), 2u * 10 * 4);
}

// Groups large enough that 2,500 replicates run far longer than the first
// report of progress, stopped there: the result box, the picture and the
// pointer are as they were, and the random stream too, so the next run gives
// what an uninterrupted one would have.
TEST_F(PallumetCompare, AStoppedBootstrapChangesNothing) {
    struct Stopping : rt::ScriptedFrontEnd {
        bool work_progress(std::int64_t) override { return true; }
    };
    const std::unique_ptr<rt::FrontEnd> scripted = rt::set_frontend(std::make_unique<Stopping>());
    rt::Matrix a(2000, 25), b(2000, 25);
    for (rt::Index i = 0; i < a.rows(); ++i)
        for (rt::Index j = 0; j < 25; ++j) {
            a(i, j) = std::cos(0.7 * static_cast<double>(j) + 0.01 * static_cast<double>(i % 97)) + (j % 2 ? 3 : 0);
            b(i, j) = std::sin(0.7 * static_cast<double>(j) + 0.02 * static_cast<double>(i % 89)) + (j % 2 ? 3 : 0);
        }
    state().DATA1 = state().DATA3 = a;
    state().DATA2 = state().DATA4 = b;
    tick(tags::BootBox, 5);
    type(tags::OutBox, "before");
    rt::plot(0, 0, "k.");
    for (const char* action : {"GoodallFP", "DistanceDist", "SBRDistanceDist"}) {
        SCOPED_TRACE(action);
        rt::random_stream().seed(43);
        rt::RandomStream next = rt::random_stream();
        const double draw = next.rand();
        EXPECT_THROW(act(action), rt::WorkStopped);
        EXPECT_EQ(text(tags::OutBox), "before");
        EXPECT_EQ(axes_children(), 1u);
        EXPECT_EQ(pointer(), "arrow");
        EXPECT_EQ(rt::random_stream().rand(), draw);
    }
}

TEST_F(PallumetCompare, BaselineDisplaysKeepTheDisplayTurn) {
    load_pair();
    type(tags::RefAngleBox, "90");
    tick(tags::DeFormat, 1);
    for (double suptype : {1.0, 2.0}) {  // BC, SBR
        state().defangle = rt::scalar(33);
        tick(tags::SuperBox, suptype);
        act("Show12");
        EXPECT_EQ(state().defangle(0), 33) << suptype;
        act("Show21");
        EXPECT_EQ(state().defangle(0), 33) << suptype;
    }
    tick(tags::SuperBox, 3);  // Procrustes: the turn of the reference angle
    act("Show21");
    EXPECT_NEAR(state().defangle(0), 90, 1e-12);
}

TEST_F(PallumetCompare, Show21DrawsTheDeformationTheOtherWay) {
    load_pair();
    type(tags::RefAngleBox, "0");
    tick(tags::DeFormat, 3);  // landmark vectors: each from the start form to the target
    act("Show12");
    const rt::Matrix first = rt::get(rt::gca(), "Children").matrix();
    const rt::Matrix vector12 = rt::get(first(first.size() - 2), "XData").matrix();
    act("Show21");
    const rt::Matrix second = rt::get(rt::gca(), "Children").matrix();
    const rt::Matrix vector21 = rt::get(second(second.size() - 2), "XData").matrix();
    // Exaggeration 1: the vector of group 2 to group 1 runs from where the
    // other ended to where it began.
    EXPECT_NEAR(vector12(0, 0), vector21(0, 1), 1e-9);
    EXPECT_NEAR(vector12(0, 1), vector21(0, 0), 1e-9);
}

}  // namespace
