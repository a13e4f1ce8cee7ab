#pragma once
// A fresh Dorvane with its window open, headless: the scripted front end
// answers the dialogs, the console is captured.
#include "programs/common/testing/program_test.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/tags.hpp"

// The window's controls, by the constants generated from its layout.
namespace tags = dorvane::tags;

class DorvaneTest : public kit::testing::ProgramTest<dorvane::Program> {
public:
    void analyse() {
        act_with_file("LoadData", "sample.txt");
        act("NoGroupList");
    }
};
