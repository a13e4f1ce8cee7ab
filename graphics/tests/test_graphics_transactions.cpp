// Transactions on the object store: a rollback puts every object back as it
// was, with its handle, whatever an action changed and wherever memory ran
// out; a commit keeps the changes. Outside a transaction each change of the
// store is made whole or not at all.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/objects.hpp"
#include "graphics/tests/store_dump.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/tests/allocation_failure.hpp"

namespace {

using rt::Handle;
using rt::Handles;
using rt::Value;
using GraphicsTransactions = rt_test::FreshGraphics;

// Every helper and listener below reaches the one global object store through this shorthand.
rt::GraphicsStore& G() { return rt::graphics(); }

// Two windows as a program leaves them: controls and menus with tags, axes
// with a title, compact points, a full line, a text and a patch.
struct Picture {
    // Handles kept so that change_everything and the checks reach the very objects draw_picture
    // made; second is the results window.
    Handle fig, axes, box, menu, full_line, text, patch, second;
    // Whatever the axes hold right after the compact pairs are plotted, before the full line, text
    // and patch are added.
    std::vector<Handle> points;
};

// Ends with the main window current again, so actions that follow work on its axes rather than on
// the results window made last.
Picture draw_picture() {
    Picture p;
    p.fig = rt::figure({{"Name", Value("Main")}});
    p.box = rt::uicontrol(p.fig, rt::ControlStyle::Edit, {{"Tag", Value("FileBox")}, {"String", Value("a.txt")}});
    p.menu = rt::uimenu(p.fig, "Settings", {{"Tag", Value("SettingsMenu")}});
    rt::uimenu(p.menu, "Dense", {{"Checked", Value("on")}});
    p.axes = rt::gca();
    rt::hold(true);
    // Five x,y pairs laid out flat, so plot_pairs reads ten doubles for a count of 5.
    const double xy[] = {0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5};
    rt::PointPlotter points("ko", {});
    points.plot_pairs(xy, 5);
    p.points = G().children(p.axes);
    p.full_line = rt::plot(rt_test::row({0, 1, 2}), rt_test::row({2, 1, 0}), "r-")[0];
    p.text = rt::text(0.5, 0.5, "mean", {{"Tag", Value("MeanLabel")}});
    p.patch = rt::patch(rt_test::row({0, 1, 1}), rt_test::row({0, 0, 1}), {0, 1, 0});
    rt::title("Sample");
    p.second = rt::figure({{"Name", Value("Results")}});
    rt::uicontrol(p.second, rt::ControlStyle::Text, {{"Tag", Value("ResultBox")}, {"String", Value("none")}});
    // Without this the results window would stay current and gca() in later actions would give a
    // different axes.
    rt::figure(p.fig);
    return p;
}

// What an action may do to the picture, every kind of change of the store.
void change_everything(const Picture& p) {
    // Covers property sets, a tag change, data changes, a set on several handles at once,
    // deletion, closing, creation and clearing, so a rollback is tested on every kind of change.
    rt::set(p.box, "String", Value("b.txt"));
    rt::set(p.box, "Enable", Value("off"));
    rt::set(p.menu, "Tag", Value("Renamed"));
    rt::set(p.points[0], "XData", Value(9.0));
    rt::set(p.points[1], "Visible", Value("off"));
    // Points 2 to the end get one set call together, unlike the single sets on points 0 and 1
    // above.
    rt::set(Handles(p.points.begin() + 2, p.points.end()), "Color", Value("r"));
    rt::set(p.full_line, "XData", Value(rt_test::row({5, 6, 7})));
    rt::set(p.full_line, "UserData", Value(3.0));
    rt::delete_object(p.text);
    rt::close(p.second);
    rt::figure({{"Name", Value("New")}});
    rt::uicontrol(rt::gcf(), rt::ControlStyle::PushButton, {{"Tag", Value("NewButton")}});
    rt::axes(p.axes);
    // Clearing the axes removes the points, line and patch drawn earlier, which is why the first
    // point's handle is no longer valid after a commit.
    rt::cla();
    rt::hold(false);
    // Three pairs plus the dashed line below leave the axes with the four children the memory test
    // counts.
    const double xy[] = {3, 3, 4, 4, 5, 5};
    rt::PointPlotter again("bs", {});
    rt::hold(true);
    again.plot_pairs(xy, 3);
    rt::plot(rt_test::row({0, 1}), rt_test::row({0, 1}), "g--");
    rt::title("Another");
    rt::xlabel("x");
    rt::set(p.fig, "Pointer", Value("watch"));
}

TEST_F(GraphicsTransactions, RollbackPutsBackEveryObjectWithItsHandleAndTellsTheListeners) {
    const Picture p = draw_picture();
    // The dump taken before any change is what a rollback must give back exactly.
    const std::string before = rt_test::store_dump();

    // Records creations and deletions by type; a property change with an empty property name is
    // logged as "restored", the way the rollback reports a whole object put back.
    struct Log : rt::GraphicsListener {
        std::vector<std::string> events;
        void object_created(Handle h) override {
            events.push_back("created " + std::string(rt::type_name(G().type(h))));
        }
        void object_deleted(Handle h) override {
            events.push_back("deleted " + std::string(rt::type_name(G().type(h))));
        }
        void property_changed(Handle h, std::string_view property) override {
            if (property.empty()) events.push_back("restored " + std::string(rt::type_name(G().type(h))));
        }
    } log;

    G().begin_transaction();
    change_everything(p);
    EXPECT_NE(rt_test::store_dump(), before);
    // The listener is attached only around the rollback, so the log holds the rollback's events
    // alone, not those of change_everything.
    G().add_listener(&log);
    G().rollback_transaction();
    G().remove_listener(&log);
    EXPECT_EQ(rt_test::store_dump(), before);
    // Committing after the rollback must leave the restored store as it is.
    G().commit_transaction();
    EXPECT_EQ(rt_test::store_dump(), before);
    EXPECT_EQ(rt::find_tag("ResultBox") != 0, true);
    // The tag of the button made inside the transaction is gone, while the closed results window's
    // control is found again.
    EXPECT_EQ(rt::find_tag("NewButton"), 0);

    // The window made in the transaction went (its control first), the
    // results window came back (before its control), and what changed was
    // told to be looked at again.
    auto at = [&](const std::string& e) {
        // Gives the index of the first matching event, or the log's size when absent, so a
        // comparison with the size checks that the event happened.
        return std::find(log.events.begin(), log.events.end(), e) - log.events.begin();
    };
    EXPECT_LT(at("deleted uicontrol"), at("deleted figure"));
    EXPECT_LT(at("created figure"), at("created uicontrol"));
    EXPECT_LT(at("created figure"), static_cast<std::ptrdiff_t>(log.events.size()));
    for (const char* e : {"restored uicontrol", "restored uimenu", "restored line", "restored axes"})
        EXPECT_LT(at(e), static_cast<std::ptrdiff_t>(log.events.size())) << e;

    // The store goes on from there: the same changes again, kept.
    G().begin_transaction();
    change_everything(p);
    const std::string changed = rt_test::store_dump();
    G().commit_transaction();
    EXPECT_EQ(rt_test::store_dump(), changed);
    // After a commit, the deleted text and the points removed by cla stay gone.
    EXPECT_FALSE(rt::ishandle(p.text));
    EXPECT_FALSE(rt::ishandle(p.points[0]));
}

// Two runs of the same changes, one without a transaction and one committed, must end in identical
// dumps.
TEST_F(GraphicsTransactions, CommitKeepsWhatTheChangesLeaveWithoutATransaction) {
    const Picture plain = draw_picture();
    change_everything(plain);
    const std::string changed = rt_test::store_dump();
    // The same picture once more (a fresh store hands out the same handles),
    // changed in a transaction.
    G().reset();
    const Picture p = draw_picture();
    G().begin_transaction();
    change_everything(p);
    G().commit_transaction();
    EXPECT_EQ(rt_test::store_dump(), changed);
}

// A large drawing undone gives back the room its points took in the axes'
// list of children: after an action that ran out of memory drawing them,
// the next one has it.
TEST_F(GraphicsTransactions, RollbackGivesBackTheRoomOfTheChildrenItUndoes) {
    const Picture p = draw_picture();
    const std::size_t children = G().object(p.axes).children.size();
    // 100000 pairs of ones, 200000 doubles, added as compact points in one call.
    const std::vector<double> xy(2 * 100000, 1.0);
    G().begin_transaction();
    G().create_points(p.axes, xy.data(), 100000, rt::LineLook{});
    G().rollback_transaction();
    const Handles& kids = G().object(p.axes).children;
    EXPECT_EQ(kids.size(), children);
    // Size alone is not enough: a capacity above twice the old count would mean the rollback
    // removed the entries but kept the room they took.
    EXPECT_LE(kids.capacity(), 2 * children);
}

// The inner scope joins the outer transaction; its rollback undoes the changes made so far, yet
// the transaction stays open, and only the outer scope's end commits.
TEST_F(GraphicsTransactions, ScopesJoinTheOutermostWhichCommits) {
    const Picture p = draw_picture();
    const std::string before = rt_test::store_dump();
    {
        rt::GraphicsTransaction outer;
        EXPECT_TRUE(G().transaction_open());
        {
            rt::GraphicsTransaction inner;
            change_everything(p);
            inner.rollback();
        }
        EXPECT_TRUE(G().transaction_open());
        EXPECT_EQ(rt_test::store_dump(), before);
        rt::set(p.box, "String", Value("c.txt"));
    }
    EXPECT_FALSE(G().transaction_open());
    EXPECT_EQ(rt::get_text(p.box, "String"), "c.txt");
    // Opening a transaction by hand while a scope holds one throws rt::Error.
    EXPECT_THROW(
        {
            rt::GraphicsTransaction one;
            G().begin_transaction();
        },
        rt::Error);
}

TEST_F(GraphicsTransactions, MemoryRunningOutAnywhereInAnActionIsRolledBack) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    Picture p;
    std::string before;
    bool ran_out = false;
    // As used here, the three lambdas rebuild the picture, run the action while an allocation
    // fails, and check the store with that allocation's number n.
    const std::size_t failures = rt_test::fail_each_allocation(
        [&] {
            G().reset();
            p = draw_picture();
            before = rt_test::store_dump();
        },
        [&] {
            // Reset on every run so a true left from an earlier run cannot hide a run that did not
            // fail.
            ran_out = false;
            try {
                rt::GraphicsTransaction transaction;
                try {
                    change_everything(p);
                } catch (const std::bad_alloc&) {
                    // The rollback comes before the rethrow, so the store is whole again by the
                    // time the outer handler records the failure.
                    transaction.rollback();
                    throw;
                }
            } catch (const std::bad_alloc&) {
                ran_out = true;
            }
        },
        [&](std::size_t n) {
            // Every failing allocation must come out of the action as std::bad_alloc, never be
            // swallowed.
            ASSERT_TRUE(ran_out) << n;
            ASSERT_EQ(rt_test::store_dump(), before) << "allocation " << n;
            // The next action works.
            change_everything(p);
            // Three square markers plus the dashed line, as change_everything leaves the axes
            // after cla.
            EXPECT_EQ(G().children(p.axes).size(), 4u) << n;
        });
    // More than 50 failing allocations shows the action allocates at many points, each of which
    // was rolled back.
    EXPECT_GT(failures, 50u);
}

// Outside a transaction, each change of the store is whole or not made.
TEST_F(GraphicsTransactions, EachChangeOfTheStoreIsWholeOrNotMade) {
    if (!rt_test::allocation_failures_work()) GTEST_SKIP() << "allocations cannot fail on purpose under a sanitizer";
    Picture p;
    // Each entry is one store operation, named for the failure messages, run alone with no
    // transaction around it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"figure", [] { G().create(rt::ObjectType::Figure, rt::root_handle); }},
        {"axes", [&] { G().create(rt::ObjectType::Axes, p.fig); }},
        {"control", [&] { G().create(rt::ObjectType::UiControl, p.fig); }},
        {"label", [&] { G().create(rt::ObjectType::Text, p.axes, false); }},
        {"point",
         [&] {
             G().create_point(p.axes, 1, 2, rt::LineLook{.color = {1, 0, 1}});
         }},
        {"points",
         [&] {
             const double xy[] = {1, 2, 3, 4};
             G().create_points(p.axes, xy, 2, rt::LineLook{.marker_size = 11});
         }},
        {"tag", [&] { G().set_tag(p.box, "AnotherTag"); }},
        {"look", [&] { G().set_line_look(p.points[0], rt::LineLook{.line_width = 7}); }},
        {"restyle",
         [&] {
             // The lambda changes each line's look, and "MarkerSize" names the property being
             // changed.
             G().restyle_lines(
                 p.points, [](rt::LineLook& l) { l.marker_size = 13; }, "MarkerSize");
         }},
        {"data",
         [&] {
             G().set_line_x(p.points[1], {1, 2, 3});
         }},
        {"delete", [&] { G().destroy(p.text); }},
        {"delete several",
         [&] {
             G().destroy(Handles{p.points[0], p.full_line});
         }},
        {"delete children", [&] { G().destroy_children(p.axes); }},
        {"close", [&] { G().destroy(p.second); }},
    };
    for (const auto& entry : changes) {
        const char* const name = entry.first;
        // Held by reference into the vector, which outlives the loop body.
        const std::function<void()>& change = entry.second;
        std::string before;
        // Set only when the change itself throws std::bad_alloc.
        bool ran_out = false;
        rt_test::fail_each_allocation(
            [&] {
                G().reset();
                p = draw_picture();
                before = rt_test::store_dump();
            },
            [&] {
                ran_out = false;
                try {
                    change();
                } catch (const std::bad_alloc&) {
                    ran_out = true;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << name << ": " << e.what();
                }
            },
            [&](std::size_t n) {
                ASSERT_TRUE(ran_out) << name << " " << n;
                // Equal dumps mean the failed change left nothing half made: no new object, no
                // partly set property, no object half destroyed.
                EXPECT_EQ(rt_test::store_dump(), before) << name << ", allocation " << n;
            });
    }
}

}  // namespace
