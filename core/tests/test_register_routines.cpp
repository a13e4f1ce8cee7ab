/*
 * Checks the catalogue that core::register_routines fills. It checks that each routine the
 * programs call by name is present with no locals, and that calls through call_entry return as
 * many outputs as are asked for. It also checks that an argument count that is too short throws
 * rt::Error, and that the traditional consensus is a separate entry under the same name. The
 * catalogue is built once and shared by every test.
 */
#include <gtest/gtest.h>

#include "core/register_routines.hpp"
#include "core/tests/test_support.hpp"
#include "runtime/error.hpp"

using core_test::near;
using core_test::row;

namespace {

// A function-local static runs the registration once for the test binary, so every test reads the
// same catalogue.
const rt::Catalogue& registered() {
    static rt::Catalogue c = [] {
        rt::Catalogue cat;
        core::register_routines(cat);
        return cat;
    }();
    return c;
}

// Every routine the programs call by name, registered (with a count that
// agrees with the routine: make_entry refuses one that does not) and without
// local functions.
TEST(RegisterRoutines, EveryRoutineTheProgramsCallByName) {
    for (const char* name : {"dload",        "centpos",         "centsize",       "vertxy",       "xyfromvert",
                             "formrotate",   "centerref",       "refstandardize", "basereg",      "meth3sup",
                             "rftra",        "getpsup",         "getconsensus",   "uspline",      "gettspl",
                             "wsspline",     "gettpse",         "eigsort",        "reversepw6u",  "uniparmproc",
                             "UniArbitrary", "scpcoeff_arbrot", "getpw_arbit",    "reversepwarb", "checkpcaRoot"}) {
        const rt::FunctionEntry* e = registered().find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->locals->count, 0) << name;
    }
}

TEST(RegisterRoutines, CallsByNameGiveEveryOutput) {
    // Nine columns hold four landmarks as x,y pairs and a last column of 4 in the cs slot.
    const rt::Matrix form = row({0, 0, 1, 0, 1.2, 0.9, 0.1, 1.1, 4});
    const rt::List c = rt::call_entry(*registered().find("getconsensus"), 2, {rt::Value(form)});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(near(c[0].matrix(), c[1].matrix(), 1e-14));

    const rt::List w = rt::call_entry(*registered().find("getpw_arbit"), 2, {rt::Value(c[0]), rt::Value(form)});
    ASSERT_EQ(w.size(), 2u);
    EXPECT_TRUE(w[0] == w[1]);

    // The two numbers after the form are the arguments passed to basereg.
    const rt::List b = rt::call_entry(*registered().find("basereg"), 1, {rt::Value(form), 1.0, 2.0});
    // The form already has its first two landmarks at (0,0) and (1,0), so those four values must
    // come back exactly.
    EXPECT_TRUE(near(b[0].matrix().leftCols(4), row({0, 0, 1, 0}), 0));
    // One number short of the count that basereg's entry declares is refused with rt::Error rather
    // than run.
    EXPECT_THROW(rt::call_entry(*registered().find("basereg"), 1, {rt::Value(form), 1.0}), rt::Error);
}

TEST(RegisterRoutines, ConsensusVariantsAreSeparateEntries) {
    const rt::FunctionEntry e = core::getconsensus_entry(core::consensus_traditional);
    EXPECT_EQ(e.name, "getconsensus");
    rt::Matrix x(2, 7);
    x << 0, 0, 1, 0, 0, 1, 2,  //
        0, 0, 1.1, 0, 0, 0.9, 4;
    // The two rows carry cs values 2 and 4, so the traditional variant must give exactly 3 in
    // column 6.
    const rt::List r = rt::call_entry(e, 1, {rt::Value(x)});
    EXPECT_DOUBLE_EQ(r[0].matrix()(0, 6), 3);  // the plain mean cs
}

}  // namespace
