/*
 * Checks that isvarname accepts names that start with a letter, hold only letters, digits or
 * underscores and are at most 63 characters, while rejecting keywords, and that iskeyword is
 * case-sensitive.
 */
#include <gtest/gtest.h>

#include "runtime/name_routines.hpp"

namespace {

TEST(NameRoutines, ValidNamesAndKeywords) {
    struct Case {
        const char* text;
        bool varname;
        bool keyword;
    };
    const Case cases[] = {
        {"group_list2", true, false}, {"x", true, false},   {"while", false, true},
        {"end", false, true},         {"2x", false, false}, {"_x", false, false},
        {"a b", false, false},        {"", false, false},   {"While", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rt::isvarname(c.text), c.varname);
        EXPECT_EQ(rt::iskeyword(c.text), c.keyword);
    }
    EXPECT_TRUE(rt::isvarname(std::string(63, 'a')));
    EXPECT_FALSE(rt::isvarname(std::string(64, 'a')));
}

}  // namespace
