// What the kit refuses before an action changes anything, and how it says so:
// work too big for the machine, baselines and scales that draw nothing; and
// the report of an action that runs out of memory all the same.
#include <new>

#include "kit_fixture.hpp"
#include "programs/common/baseline_boxes.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kittest {
namespace {

using Refusals = KitTest;

TEST_F(Refusals, WorkBeyondTheMachinesMemoryIsRefusedStatingTheNeed) {
    start();
    EXPECT_TRUE(kit::memory_allows(1e6, "A small analysis"));
    EXPECT_TRUE(fe().shown().empty());
    EXPECT_FALSE(kit::memory_allows(2.4e13, "The analysis of 2 specimens of 500000 landmarks"));
    EXPECT_EQ(fe().shown().back().text,
              "The analysis of 2 specimens of 500000 landmarks needs at least 24.0 TB of memory, more than this "
              "computer can give, Please load a smaller sample");

    const std::pair<double, const char*> sizes[] = {
        {0, "0 bytes"},     {999, "999 bytes"}, {1000, "1.0 kB"},    {999949, "999.9 kB"},
        {999950, "1.0 MB"}, {3.4e9, "3.4 GB"},  {2.4e13, "24.0 TB"}, {5e21, "5000.0 EB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(kit::bytes_text(bytes), text) << bytes;
}

// An action that changes its window, then runs out of memory.
void Hog(ProbeState&, const rt::Value&) {
    kit::set_text(tags::FileBox, "big.txt");
    kit::set_enable(tags::LoadButton, false);
    rt::plot(1.0, 2.0, "ko");
    throw std::bad_alloc();
}

// One that says what it was doing, and how much memory that needs.
void NamedHog(ProbeState&, const rt::Value&) {
    kit::set_text(tags::FileBox, "big.txt");
    kit::doing(
        "load big.txt", [] { throw std::bad_alloc(); }, 1.2e9);
}

// One that says only how much memory it needs.
void NeedyHog(ProbeState&, const rt::Value&) {
    kit::set_text(tags::FileBox, "big.txt");
    kit::needing(2.5e9, [] { throw std::bad_alloc(); });
}

TEST_F(Refusals, AnActionThatRunsOutOfMemoryLeavesTheWindowAndSaysWhatItCouldNotDo) {
    kit::ProgramDefinition<ProbeState> definition = probe_definition();
    definition.switchyard.actions.push_back({"Hog", Hog, "feed the hog"});
    definition.switchyard.actions.push_back({"NamedHog", NamedHog, "load a file"});
    definition.switchyard.actions.push_back({"NeedyHog", NeedyHog, "analyse the sample"});
    definition.functions.push_back(rt::make_entry("hog", 0, 0, [] {
        kit::set_text(tags::FileBox, "big.txt");
        throw std::bad_alloc();
    }));
    kit::Program<ProbeState>& p = start(definition);
    console();
    const std::string box = text(tags::FileBox);
    const std::size_t objects = rt::graphics().size();
    auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(text(tags::FileBox), box) << what;
        EXPECT_TRUE(enabled(tags::LoadButton)) << what;
        EXPECT_EQ(rt::graphics().size(), objects) << what;
    };

    const std::pair<const char*, const char*> actions[] = {
        {"Hog", "There is not enough memory to feed the hog."},
        {"NamedHog", "There is not enough memory to load big.txt. It needs about 1.2 GB."},
        {"NeedyHog", "There is not enough memory to analyse the sample. It needs about 2.5 GB."},
    };
    for (const auto& [action, said] : actions) {
        fe().clear_shown();
        try {
            p.act(action);
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.text(), said);
        }
        ASSERT_EQ(dialogs(), 1u) << action;
        EXPECT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().text, said);
        EXPECT_EQ(last_dialog().title, "");
        unchanged(action);
    }
    // Through the figure module's trap: the console says it once, as does a
    // message box; a function outside the action table has no words of its own.
    fe().clear_shown();
    rt::feval("KitProbe", 0, {rt::Value("probesw"), rt::Value("Hog")});
    EXPECT_EQ(console(), "There is not enough memory to feed the hog.\n");
    EXPECT_EQ(dialogs(), 1u);
    unchanged("probesw");
    rt::feval("KitProbe", 0, {rt::Value("hog")});
    EXPECT_EQ(console(), "There is not enough memory to finish this action.\n");
    EXPECT_EQ(rt::console().last_error(), "There is not enough memory to finish this action.");
    EXPECT_EQ(last_dialog().text, "There is not enough memory to finish this action.");
    unchanged("hog");
}

TEST_F(Refusals, BaselinesMustBeTwoDifferentLandmarksOfTheForm) {
    start();
    struct Case {
        const char* box1;
        const char* box2;
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"1", "2", ""},
        {"5", "3", ""},
        {"2", "2", "The baseline boxes both hold landmark 2, Please enter two different landmark numbers from 1 to 5"},
        // A refusal names what the boxes that break the rule hold, as typed.
        {"6", "2", "Please enter a landmark number from 1 to 5 in each baseline box, not 6"},
        {"1", "0", "Please enter a landmark number from 1 to 5 in each baseline box, not 0"},
        {"1.5", "2", "Please enter a landmark number from 1 to 5 in each baseline box, not 1.5"},
        {"1", "", "Please enter a landmark number from 1 to 5 in each baseline box, not \"\""},
        {"1 2", "3", "Please enter a landmark number from 1 to 5 in each baseline box, not \"1 2\""},
        {"1", "NaN", "Please enter a landmark number from 1 to 5 in each baseline box, not NaN"},
        {"0", " 6 ", "Please enter a landmark number from 1 to 5 in each baseline box, not 0 and 6"},
        // Never a number the box takes.
        {"5.0000001", "1", "Please enter a landmark number from 1 to 5 in each baseline box, not 5.0000001"},
    };
    for (const Case& c : cases) {
        fe().clear_shown();
        kit::set_text(tags::NumberBox, c.box1);
        kit::set_text(tags::RefAngleBox, c.box2);
        const auto b = kit::baseline_from_boxes(tags::NumberBox, tags::RefAngleBox, 5);
        if (*c.refusal == 0) {
            ASSERT_TRUE(b) << c.box1 << " " << c.box2;
            EXPECT_EQ(b->b1, std::stod(c.box1));
            EXPECT_EQ(b->b2, std::stod(c.box2));
            EXPECT_TRUE(fe().shown().empty());
        } else {
            EXPECT_FALSE(b) << c.box1 << " " << c.box2;
            ASSERT_EQ(fe().shown().size(), 1u);
            EXPECT_EQ(fe().shown()[0].text, c.refusal);
        }
    }
}

TEST_F(Refusals, ScalesMustBeFiniteNumbers) {
    start();
    for (const auto& [typed, shown] : {std::pair{"NaN", "NaN"}, {"-inf", "-inf"}, {" 1e400 ", "1e400"}}) {
        kit::set_text(tags::NumberBox, typed);
        EXPECT_FALSE(kit::finite_number_in(tags::NumberBox, "The scale must be finite, not %s")) << typed;
        EXPECT_EQ(fe().shown().back().text, std::string("The scale must be finite, not ") + shown);
    }
    kit::set_text(tags::NumberBox, "-0.25");
    EXPECT_EQ(kit::finite_number_in(tags::NumberBox, "%s"), -0.25);
    // Not one number: refused the same way, with the text as typed.
    for (const auto& [typed, shown] : {std::pair{"two", "\"two\""}, {"1 2", "\"1 2\""}, {" ", "\"\""}}) {
        kit::set_text(tags::NumberBox, typed);
        EXPECT_FALSE(kit::finite_number_in(tags::NumberBox, "not %s")) << typed;
        EXPECT_EQ(fe().shown().back().text, std::string("not ") + shown);
    }
}

TEST_F(Refusals, RangeFactorsAndDeformationValuesMustStayDrawable) {
    start();
    struct Case {
        const char* typed;
        const char* shown;  // nullptr: taken
    };
    const Case ranges[] = {{"1.5", nullptr},
                           {"0.50000001", nullptr},
                           {"0.5", "0.5"},
                           {"0.2", "0.2"},
                           {"-Inf", "-Inf"},
                           {"1000000", nullptr},
                           {"NaN", "NaN"},
                           {"Inf", "Inf"},
                           {"1e308", "1e308"},
                           {"1000001", "1000001"},
                           {"wide", "\"wide\""},
                           // As typed: never the number the box takes that it rounds to.
                           {"1000000.0000001", "1000000.0000001"}};
    for (const Case& c : ranges) {
        fe().clear_shown();
        kit::set_text(tags::NumberBox, c.typed);
        const auto f = kit::range_factor_in(tags::NumberBox);
        EXPECT_EQ(f.has_value(), c.shown == nullptr) << c.typed;
        if (c.shown)
            EXPECT_EQ(fe().shown().back().text,
                      std::string("Please enter a grid range factor above 0.5 and at most 1000000 in the Range box, "
                                  "not ") +
                          c.shown);
        else
            EXPECT_TRUE(fe().shown().empty()) << c.typed;
    }
    // Values the spline can carry: finite and no larger than 1e100; the
    // refusal names the scale as typed into its box.
    fe().clear_shown();
    kit::set_text(tags::NumberBox, "1.00000001e101");
    EXPECT_TRUE(kit::deformation_values_fit(rt::Matrix{{-1e100, 0.5, 1e100}}, tags::NumberBox));
    EXPECT_FALSE(kit::deformation_values_fit(rt::Matrix{{0.1, 2e100}}, tags::NumberBox));
    EXPECT_FALSE(kit::deformation_values_fit(rt::Matrix{{0.1, std::nan("")}}, tags::NumberBox));
    ASSERT_EQ(fe().shown().size(), 2u);
    EXPECT_EQ(fe().shown()[0].text, "The scale 1.00000001e101 is too large for the deformation to be computed");
}

// The Angle box: one number of degrees from -360 to 360. Beyond, up to the
// largest number where the turn's radians overflow, nothing is turned that
// a turn within a whole one does not turn.
TEST_F(Refusals, AnglesRunFromMinusToPlusAWholeTurn) {
    start();
    const std::pair<const char*, const char*> cases[] = {
        {"0", nullptr},
        {"-360", nullptr},
        {"360", nullptr},
        {"12.5", nullptr},
        {"360.5", "360.5"},
        {"-1e308", "-1e308"},
        {"1e308", "1e308"},
        {"1e300", "1e300"},
        {"Inf", "Inf"},
        {"NaN", "NaN"},
        {"auto", "\"auto\""},
        {"1 2", "\"1 2\""},
        {"", "\"\""},
        // As typed, never rounded to an angle the box takes; blanks around
        // it dropped, a long text cut short.
        {"360.0000001", "360.0000001"},
        {" -360.00000000000006\t", "-360.00000000000006"},
        {"3.6e2000", "3.6e2000"},
        {"1234567890123456789012345678901234567890123", "1234567890123456789012345678901234567890..."},
    };
    for (const auto& [typed, shown] : cases) {
        fe().clear_shown();
        kit::set_text(tags::RefAngleBox, typed);
        const auto angle = kit::reference_angle_in();
        EXPECT_EQ(angle.has_value(), shown == nullptr) << typed;
        EXPECT_EQ(kit::reference_angle_fits(), shown == nullptr) << typed;
        EXPECT_TRUE(kit::reference_angle_fits(false)) << typed;  // not read: not checked
        if (shown) {
            ASSERT_EQ(fe().shown().size(), 2u) << typed;
            EXPECT_EQ(fe().shown()[0].text, rt::format(kit::angle_value_text, shown));
        } else {
            EXPECT_EQ(*angle, std::stod(typed));
            EXPECT_TRUE(fe().shown().empty()) << typed;
        }
    }
    // The displays that register on the baseline do not turn by the box.
    EXPECT_FALSE(kit::deformation_turns_by_angle_box(0));
    EXPECT_FALSE(kit::deformation_turns_by_angle_box(1));
    EXPECT_TRUE(kit::deformation_turns_by_angle_box(2));
    EXPECT_TRUE(kit::deformation_turns_by_angle_box(3));
}

// Specimens whose two baseline landmarks are not apart cannot be registered
// on them: the first is named with its sample and its landmarks.
TEST_F(Refusals, SpecimensWithoutABaselineAreNamed) {
    start();
    const rt::Matrix x{{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 1, 0, 1}, {0, 0, 1e-170, 0, 0, 1, 1}};
    struct Case {
        kit::Baseline b;
        const char* refusal;  // nullptr: every specimen registers
    };
    const Case cases[] = {
        {{1, 2},
         "Specimen 3 of group 2 has its baseline landmarks 1 and 2 so close together that their distance is "
         "lost, so it cannot be registered on them, Please choose two other baseline landmarks"},
        {{3, 2},
         "Specimen 2 of group 2 has its baseline landmarks 3 and 2 at one point, so it cannot be registered "
         "on them, Please choose two other baseline landmarks"},
        {{1, 3}, nullptr},
    };
    for (const Case& c : cases) {
        fe().clear_shown();
        EXPECT_EQ(kit::registrable_on(x, c.b, "group 2"), c.refusal == nullptr) << c.b.b1 << " " << c.b.b2;
        if (c.refusal) {
            ASSERT_EQ(fe().shown().size(), 1u);
            EXPECT_EQ(fe().shown()[0].text, c.refusal);
        } else {
            EXPECT_TRUE(fe().shown().empty());
        }
    }
}

TEST(PooledSpread, GroupsWithoutVariationLeaveTheOthersTheCovariance) {
    const std::string shape = "the 4 shape coordinates";
    struct Case {
        std::vector<kit::GroupSpread> groups;
        rt::Index variables;
        const char* fault;  // nullptr: the covariance can be computed
    };
    const Case cases[] = {
        {{{1, 5, true}, {2, 5, true}}, 4, nullptr},
        {{{1, 5, true}, {2, 1, false}}, 4, nullptr},  // 5 specimens of one group vary in 4 coordinates
        {{{1, 5, false}, {2, 5, false}},
         0,
         "there is no shape variation within the groups (the specimens of each group all have one shape)"},
        {{{1, 4, true}, {2, 6, false}},
         4,
         "group 2 has no shape variation (all its specimens have one shape), and the 4 specimens of the other groups "
         "are too few for the covariance of the 4 shape coordinates, which needs at least 5 specimens in the groups "
         "that vary"},
        {{{1, 3, true}, {2, 2, false}, {3, 2, true}, {5, 9, false}},
         4,
         "groups 2 and 5 have no shape variation (all their specimens have one shape), and the 5 specimens of the "
         "other groups are too few for the covariance of the 4 shape coordinates, which needs at least 6 specimens "
         "in the groups that vary"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> fault = kit::pooled_spread_fault(c.groups, c.variables, shape);
        if (c.fault)
            EXPECT_EQ(fault.value_or("(computable)"), c.fault);
        else
            EXPECT_FALSE(fault) << *fault;
    }
}

// Work of more than a minute asks first, saying how long it will take.
TEST_F(Refusals, LongWorkAsksBeforeItStarts) {
    start();
    EXPECT_TRUE(kit::time_allows(5e10, "A test"));  // under a minute
    EXPECT_TRUE(fe().shown().empty());
    for (const char* button : {"Yes", "No", ""}) {
        fe().queue_button(button);
        EXPECT_EQ(kit::time_allows(1.5e12, "Hotelling's T^2 of 10002 specimens of 5000 landmarks"),
                  std::string(button) == "Yes");
        EXPECT_EQ(fe().shown().back().kind, "questdlg");
        EXPECT_EQ(fe().shown().back().text,
                  "Hotelling's T^2 of 10002 specimens of 5000 landmarks will take about 25 minutes, and cannot be "
                  "stopped once it has started. Go on?");
    }
    const std::pair<double, const char*> durations[] = {
        {61, "61 seconds"}, {90, "2 minutes"}, {5399, "90 minutes"}, {5400, "1.5 hours"}, {200000, "2 days"}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(kit::duration_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace kittest
