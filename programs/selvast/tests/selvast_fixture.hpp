#pragma once
// A fresh Selvast with its window open, headless: the scripted front end
// answers the dialogs, the console is captured.
#include "programs/common/testing/program_test.hpp"
#include "programs/selvast/program.hpp"
#include "programs/selvast/tags.hpp"

// The window's controls, by the constants generated from its layout.
namespace tags = selvast::tags;

class SelvastTest : public kit::testing::ProgramTest<selvast::Program> {
public:
    // The sample and the protocol of the fixture files, the lengths calculated.
    void measure() {
        act_with_file("GetData", "sample.txt");
        act_with_file("GetLengths", "protocol.txt");
        act("CalcLengths");
    }
};
