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
        {0, "0 bytes"},       {999, "999 bytes"},    {1000, "1.0 kB"}, {999949, "999.9 kB"},
        {999950, "1.0 MB"},   {3.4e9, "3.4 GB"},     {2.4e13, "24.0 TB"}, {5e21, "5000.0 EB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(kit::bytes_text(bytes), text) << bytes;
}

void Hog(ProbeState&, const rt::Value&) { throw std::bad_alloc(); }

TEST_F(Refusals, AnActionThatRunsOutOfMemoryIsReportedByItsName) {
    kit::ProgramSpec<ProbeState> spec = probe_spec();
    spec.switchyard.actions.push_back({"Hog", Hog});
    spec.functions.push_back("hog");
    spec.own_functions.push_back(rt::make_entry("hog", 0, 0, [] { throw std::bad_alloc(); }));
    kit::Program<ProbeState>& p = start(spec);
    console();

    try {
        p.act("Hog");
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Not enough memory for Hog.");
    }
    // Through the figure module's trap, an action and another function.
    rt::feval("KitProbe", 0, {rt::Value("probesw"), rt::Value("Hog")});
    EXPECT_EQ(console(), "Not enough memory for Hog.\n");
    rt::feval("KitProbe", 0, {rt::Value("hog")});
    EXPECT_EQ(console(), "Not enough memory for hog.\n");
    EXPECT_EQ(rt::console().last_error(), "Not enough memory for hog.");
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
        {"6", "2", "Please enter a landmark number from 1 to 5 in each baseline box"},
        {"1", "0", "Please enter a landmark number from 1 to 5 in each baseline box"},
        {"1.5", "2", "Please enter a landmark number from 1 to 5 in each baseline box"},
        {"1", "", "Please enter a landmark number from 1 to 5 in each baseline box"},
        {"1 2", "3", "Please enter a landmark number from 1 to 5 in each baseline box"},
        {"1", "NaN", "Please enter a landmark number from 1 to 5 in each baseline box"},
    };
    for (const Case& c : cases) {
        fe().clear_shown();
        kit::set_text("NumberBox", c.box1);
        kit::set_text("RefAngleBox", c.box2);
        const auto b = kit::baseline_from_boxes("NumberBox", "RefAngleBox", 5);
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
    for (const char* typed : {"NaN", "Inf", "-inf"}) {
        kit::set_text("NumberBox", typed);
        EXPECT_FALSE(kit::finite_number_in("NumberBox", "The scale must be finite, not %s")) << typed;
        EXPECT_EQ(fe().shown().back().text, "The scale must be finite, not " + rt::num2str(kit::number_of("NumberBox")));
    }
    kit::set_text("NumberBox", "-0.25");
    EXPECT_EQ(kit::finite_number_in("NumberBox", "%s"), -0.25);
    // Not one number: the runtime's error, as number_of gives it.
    kit::set_text("NumberBox", "two");
    EXPECT_THROW(kit::finite_number_in("NumberBox", "%s"), rt::Error);
}

}  // namespace
}  // namespace kittest
