// What Pallumet refuses to compute or draw, and how it says so: every hostile
// input gets a message that names what is wrong and where, and leaves the
// groups, the result box, the picture and the display turn as they were.
#include <set>
#include <utility>
#include <vector>

#include "pallumet_fixture.hpp"
#include "programs/common/guards.hpp"
#include "programs/pallumet/messages.hpp"
#include "runtime/text.hpp"

namespace {

using PallumetRefusals = PallumetTest;

struct Snapshot {
    rt::Matrix DATA1, DATA2, defangle;
    std::string result;
    std::size_t drawn;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(PallumetTest& t) {
    return {t.state().DATA1, t.state().DATA2, t.state().defangle, t.text(tags::OutBox), t.axes_children()};
}

std::string hotelling(const std::string& why) { return rt::format(pallumet::messages::hotelling_refused, why); }
std::string goodall(const std::string& why) { return rt::format(pallumet::messages::goodall_refused, why); }

const std::string no_variation =
    "there is no shape variation within the groups (the specimens of each group all have one shape)";
// With what the box that names no landmark holds, as typed.
std::string pick_baseline(const char* held) {
    return std::string("Please enter a landmark number from 1 to 4 in each baseline box, not ") + held;
}
std::string no_baseline(int specimen, int group, const char* how = "at one point") {
    return rt::format(
        "Specimen %i of group %i has its baseline landmarks 1 and 2 %s, so it cannot be registered on "
        "them, Please choose two other baseline landmarks",
        static_cast<double>(specimen), static_cast<double>(group), how);
}

TEST_F(PallumetRefusals, HostileInputsAreRefusedInASentenceAndChangeNothing) {
    struct Case {
        const char* group1;
        const char* group2;
        std::vector<std::pair<kit::Tag, const char*>> boxes;  // typed before the action
        const char* action;
        std::string message;
    };
    const Case cases[] = {
        // Baseline boxes that name no baseline, read before anything else.
        {"g1.txt", "g2.txt", {{tags::BaseBox1, "0"}}, "HotT2", pick_baseline("0")},
        {"g1.txt", "g2.txt", {{tags::BaseBox2, "abc"}}, "ShowBC", pick_baseline("\"abc\"")},
        {"g1.txt", "g2.txt", {{tags::BaseBox1, "1 2"}}, "GoodallFSBR", pick_baseline("\"1 2\"")},
        {"g1.txt", "g2.txt", {{tags::BaseBox2, "13"}}, "SBRDistanceDist", pick_baseline("13")},
        // A specimen whose baseline landmarks coincide, named with its group.
        {"g1.txt", "baseline_twins.txt", {}, "HotT2", no_baseline(2, 2)},
        {"baseline_twins.txt", "g2.txt", {}, "GoodallFSBR", no_baseline(2, 1)},
        {"g1.txt", "baseline_twins.txt", {}, "SBRDistanceDist", no_baseline(2, 2)},
        {"g1.txt", "baseline_twins.txt", {}, "ShowMeanSBR", no_baseline(2, 2)},
        // 3 + 3 specimens of 5 landmarks: 6 shape coordinates need 8.
        {"few.txt",
         "few.txt",
         {},
         "HotT2",
         hotelling("groups 1 and 2 have 3 and 3 specimens, too few for the covariance of the 6 shape coordinates of 5 "
                   "landmarks, which needs at least 8 specimens in all (2 more than the coordinates), Please load "
                   "more specimens")},
        // Groups without any variation (one shape moved, turned and scaled): F
        // would be 0, Inf or NaN.
        {"copies.txt", "copies.txt", {}, "HotT2", hotelling(no_variation)},
        {"copies.txt", "copies.txt", {}, "GoodallF", goodall(no_variation)},
        {"copies.txt", "copies.txt", {}, "GoodallFP", goodall(no_variation)},
        {"copies.txt", "copies.txt", {}, "GoodallFSBR", goodall(no_variation)},
        // Group 2 all one shape: group 1's 4 specimens alone cannot give a
        // covariance of 4 coordinates.
        {"four.txt",
         "same.txt",
         {},
         "HotT2",
         hotelling("group 2 has no shape variation (all its specimens have one shape), and the 4 specimens of the "
                   "other groups are too few for the covariance of the 4 shape coordinates, which needs at least 5 "
                   "specimens in the groups that vary")},
        // Deformation scales and ranges that draw nothing.
        {"g1.txt", "g2.txt", {{tags::ExagerationBox, "NaN"}}, "Show12", rt::format(kit::scale_value_text, "NaN")},
        {"g1.txt", "g2.txt", {{tags::ExagerationBox, "abc"}}, "Show21", rt::format(kit::scale_value_text, "\"abc\"")},
        {"g1.txt",
         "g2.txt",
         {{tags::ExagerationBox, "1e308"}},
         "Show12",
         rt::format(kit::scale_too_large_text, "1e308")},
        {"g1.txt",
         "g2.txt",
         {{tags::RangeBox, "Inf"}},
         "Show12",
         "Please enter a grid range factor above 0.5 and at most 1000000 in the Range box, not Inf"},
        // Angles whose turn cannot be drawn, in the views and displays that
        // turn by them (Procrustes, resistant fit).
        {"g1.txt", "g2.txt", {{tags::RefAngleBox, "1e308"}}, "Show12", rt::format(kit::angle_value_text, "1e308")},
        {"g1.txt",
         "g2.txt",
         {{tags::RefAngleBox, "-1e308"}, {tags::SuperBox, "4"}},
         "Show21",
         rt::format(kit::angle_value_text, "-1e308")},
        {"g1.txt", "g2.txt", {{tags::RefAngleBox, "Inf"}}, "Show12", rt::format(kit::angle_value_text, "Inf")},
        {"g1.txt", "g2.txt", {{tags::RefAngleBox, "NaN"}}, "ShowProcrustes", rt::format(kit::angle_value_text, "NaN")},
        {"g1.txt", "g2.txt", {{tags::RefAngleBox, "1e300"}}, "ShowMeanP", rt::format(kit::angle_value_text, "1e300")},
        {"g1.txt", "g2.txt", {{tags::RefAngleBox, "right"}}, "Show12", rt::format(kit::angle_value_text, "\"right\"")},
        // Group 1's consensus form has landmarks 1 and 2 at one point.
        {"twins.txt", "g1.txt", {}, "Show12", rt::format(pallumet::messages::consensus_twins, 1.0, 2.0, 1.0)},
        // ... and cannot be registered on them as the target of BC.
        {"twins.txt",
         "g1.txt",
         {{tags::SuperBox, "1"}},
         "Show21",
         rt::format(pallumet::messages::consensus_twins, 1.0, 2.0, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.group1 + ", " + c.group2);
        load_pair(c.group1, c.group2);
        act("ShowMeanP");
        type(tags::BaseBox1, "1");
        type(tags::BaseBox2, "2");
        type(tags::ExagerationBox, "1");
        type(tags::RangeBox, "1");
        type(tags::RefAngleBox, "0");
        tick(tags::SuperBox, 3);  // Procrustes
        for (const auto& [tag, typed] : c.boxes) {
            if (tag == tags::SuperBox)
                tick(tag, std::stod(typed));
            else
                type(tag, typed);
        }
        const Snapshot before = snapshot(*this);
        fe().clear_shown();
        act(c.action);
        ASSERT_EQ(dialogs(), 1u);
        EXPECT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().text, c.message);
        EXPECT_TRUE(snapshot(*this) == before);
        EXPECT_EQ(pointer(), "arrow");
    }
}

// The displays that turn nothing (BC, SBR) do not read the Angle box; an
// angle of a whole turn either way is drawn.
TEST_F(PallumetRefusals, AnglesAreReadOnlyWhereTheyTurnTheForms) {
    load_pair();
    const std::pair<const char*, double> cases[] = {{"1e308", 1}, {"NaN", 2}, {"-360", 3}, {"360", 4}};
    for (const auto& [typed, superimposition] : cases) {
        type(tags::RefAngleBox, typed);
        tick(tags::SuperBox, superimposition);
        fe().clear_shown();
        act("Show12");
        EXPECT_EQ(dialogs(), 0u) << typed;
        EXPECT_GT(axes_children(), 0u) << typed;
    }
    type(tags::RefAngleBox, "1e308");
    act("ShowBC");
    EXPECT_EQ(dialogs(), 0u);
}

// Every action that needs groups says so, naming the loads, at start and
// after Clear.
TEST_F(PallumetRefusals, ActionsBeforeAnyGroupIsLoadedSaySo) {
    const std::set<std::string> need_nothing = {"LoadData1",    "LoadData2",      "LoadData3",         "LoadData4",
                                                "ClearData",    "SetPlotDensity", "ArrowHeads",        "NoArrowHeads",
                                                "SetLineWidth", "SetLineFormat1", "SetReferenceSymbol"};
    const auto& actions = pallumet::definition().switchyard.actions;
    expect_every_action_says(actions, need_nothing, pallumet::messages::pair_missing, "at start");
    load_pair();
    act("ClearData");
    expect_every_action_says(actions, need_nothing, pallumet::messages::pair_missing, "after Clear");
}

// Hotelling's T^2 needs 2k - 2 specimens in all for k landmarks: at exactly
// that count it is computed with one denominator degree of freedom.
TEST_F(PallumetRefusals, HotellingRunsFromTheFewestSpecimensItsCovarianceNeeds) {
    load_pair("few.txt", "few.txt");  // 5 landmarks: 6 shape coordinates
    rt::Matrix five(5, 11);
    five << 0, 0, 2, 0, 2, 1, 1, 2, 0, 1, 2,        //
        0.1, 0, 2, 0.1, 2.1, 1, 1, 2.2, 0, 1.1, 2,  //
        0, 0.2, 1.9, 0, 2, 0.9, 1.1, 2, 0.1, 1, 2,  //
        0, 0, 2.1, 0, 2, 1.2, 0.9, 2.1, 0, 1, 2,    //
        0.05, 0, 2, 0, 1.95, 1.05, 1, 2.1, 0.1, 1.05, 2;
    state().DATA1 = five.topRows(4);  // 4 + 3 specimens
    fe().clear_shown();
    act("HotT2");
    ASSERT_EQ(dialogs(), 1u);
    EXPECT_EQ(last_dialog().text.rfind("Hotelling's T^2 cannot be computed: groups 1 and 2 have 4 and 3", 0), 0u);
    state().DATA1 = five;  // 5 + 3 = 6 + 2
    fe().clear_shown();
    act("HotT2");
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_NE(text(tags::OutBox).find(" df= 6.00, 1.00 p="), std::string::npos) << text(tags::OutBox);
}

}  // namespace
