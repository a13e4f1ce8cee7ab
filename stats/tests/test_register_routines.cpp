// The two-group statistics as the two-group program calls them by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "stats/register_routines.hpp"

namespace {

using rt::Matrix;

class StatsByName : public ::testing::Test {
protected:
    // Registers every routine into a fresh catalogue for each test.
    StatsByName() { stats::register_routines(catalogue_); }
    // Throws if a name is missing, so the test fails naming it instead of dereferencing null.
    const rt::FunctionEntry& entry(const std::string& name) {
        const rt::FunctionEntry* e = catalogue_.find(name);
        if (!e) throw std::logic_error("not registered: " + name);
        return *e;
    }
    rt::Catalogue catalogue_;
};

// Every routine of the two-group program's table, registered (with a count
// that agrees with the routine: make_entry refuses one that does not) and
// without local functions.
TEST_F(StatsByName, EveryRoutineOfTheTwoGroupTable) {
    for (const char* name : {"getconsensuspca", "getconsensuspcafull",
                             "getfullpsup",     "fullpdist",
                             "pdisthds",        "pdisthds2",
                             "pdistbc",         "fpdist",
                             "helmert",         "goodftst",
                             "goodftstNP",      "goodfboot",
                             "goodfbootNP",     "getboot",
                             "hoT2b",           "mpgi",
                             "pdistbootfull",   "pdistbootshow2",
                             "pdistbootshow3",  "sbrdistbootshow"}) {
        SCOPED_TRACE(name);
        // Each of the twenty names must be found; otherwise entry throws and the test fails there.
        EXPECT_EQ(entry(name).locals->count, 0);
    }
}

TEST_F(StatsByName, ArgumentCountRefusalsOfHotelling) {
    const Matrix x = Matrix::Ones(3, 7);
    struct Case {
        int nargout, nin;
        const char* text;
    };
    // hoT2b declares 2 inputs and 1 output. 3 inputs are refused on inputs, while 2 outputs are
    // refused on outputs with either input count, so outputs are checked first.
    const Case cases[] = {
        {1, 3,
         "Run-time Error: File: hoT2b Line: 1 Column: 1 The function \"hoT2b\" was called with more than the "
         "declared number of inputs (2)."},
        {2, 2,
         "Run-time Error: File: hoT2b Line: 1 Column: 1 The function \"hoT2b\" was called with more than the "
         "declared number of outputs (1)."},
        {2, 3,
         "Run-time Error: File: hoT2b Line: 1 Column: 1 The function \"hoT2b\" was called with more than the "
         "declared number of outputs (1)."},
    };
    for (const Case& c : cases) {
        try {
            // Passes nin copies of the same 3 x 7 matrix.
            rt::call_entry(entry("hoT2b"), c.nargout, rt::List(static_cast<std::size_t>(c.nin), rt::Value(x)));
            // Reached only if the call did not throw.
            ADD_FAILURE() << "accepted " << c.nin << " inputs, " << c.nargout << " outputs";
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST_F(StatsByName, ConsensusGivesBothOutputsAndDistancesTheirRows) {
    const Matrix x{{1, 1, -1, -1, 0.5, -0.5, -0.5, 0.5, 3}};
    const rt::List out = rt::call_entry(entry("getconsensuspca"), 2, {rt::Value(x)});
    ASSERT_EQ(out.size(), 2u);
    // Column 8 is cs: the first output carries 999 there, and the second keeps the input's 3.
    EXPECT_EQ(out[0].matrix()(0, 8), 999);
    EXPECT_EQ(out[1].matrix()(0, 8), 3);

    const rt::List d =
        rt::call_entry(entry("pdistbc"), 1, {rt::Value(Matrix{{1, 2, 3, 4, 9}}), rt::Value(Matrix{{1, 2, 3, 7, 6}})});
    // (1,2,3,7) against (1,2,3,4) is 3 apart and keeps cs 6, as pdistbc gives when called
    // directly.
    EXPECT_EQ(d[0].matrix(), (Matrix{{3, 6}}));
    // helmert(1) through the catalogue is the 1 x 1 matrix [1].
    EXPECT_EQ(rt::call_entry(entry("helmert"), 1, {rt::Value(1.0)})[0].matrix(), Matrix::Ones(1, 1));
}

TEST(StatsByNameShown, SbrBootstrapHandsEveryReplicatesMeansToTheProgram) {
    int shown = 0;
    rt::Catalogue catalogue;
    // The callback counts its calls, and 40 replicates must give 40.
    stats::register_routines(catalogue, [&](const Matrix&, const Matrix&) { ++shown; });
    const Matrix data{{0, 0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 0.1, 1, 1}};
    const rt::List y = rt::call_entry(*catalogue.find("sbrdistbootshow"), 1,
                                      {rt::Value(data), rt::Value(data), rt::Value(40.0), rt::Value(0.05)});
    // The result must have five columns.
    EXPECT_EQ(y.at(0).matrix().cols(), 5);
    EXPECT_EQ(shown, 40);
}

TEST_F(StatsByName, ImaginaryDistanceGivesItsMagnitudeWithAWarning) {
    // Each pair: a form and a turned, enlarged copy. Rounding leaves 1 - beta^2
    // slightly negative for at least one of them.
    const std::pair<Matrix, Matrix> pairs[] = {
        {Matrix{{0.3, -0.4, -0.1, -0.6, -0.9, -0.1, -0.8, 0.8, 1}},
         Matrix{{-0.88794298768887603, 0.58260886818666813, -0.23317630565438791, 1.2707812784430119,
                 1.7257773830449681, 0.84919090206291192, 2.1754271302428156, -1.0209021086776962, 1}}},
        {Matrix{{-0.8, 0.8, 0.8, -0.4, 0.2, 0.1, 0.2, 0.9, -0.5, -0.5, 1}},
         Matrix{{2.2846749079135367, 0.16739360310594037, -1.6716577801586674, -0.69671392930783949,
                 -0.11140588116223223, -0.4388386454279094, 1.1146283743475063, -1.4974792978317073,
                 -0.10462100194121281, 1.4279218174459603, 1}}},
        {Matrix{{0.1, -0.1, 0.8, -0.2, 0.1, 0.3, -0.3, 0.1, 1}},
         Matrix{{-0.301240467643697, 0.1511288223316003, -1.9595888052132859, -0.14807729127308958,
                 -0.0010171770195035919, -0.75360975761899418, 0.75360975761899418, -0.0010171770195035919, 1}}},
    };
    const rt::FunctionEntry& fp = entry("fpdist");
    int imaginary = 0;
    for (const auto& [a, b] : pairs) {
        // Capture is started and taken per call, so any warning text belongs to this pair alone.
        rt::console().start_capture();
        const double d = rt::call_entry(fp, 1, {rt::Value(a), rt::Value(b)})[0].scalar();
        const std::string text = rt::console().take_captured();
        rt::console().stop_capture();
        // The returned value must be nonnegative and below 1e-7 even when its square came out
        // negative.
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 1e-7);
        if (!text.empty()) {
            ++imaginary;
            // A warning must begin with this prefix, with rfind at 0 testing the start; the
            // negative value follows it.
            EXPECT_EQ(text.rfind("Warning: fpdist: 1 - beta^2 = -", 0), 0u) << text;
        }
    }
    // At least one of the three pairs must hit the negative case, else the warning path goes
    // untested.
    EXPECT_GT(imaginary, 0);
}

}  // namespace
