#pragma once
// A fresh Pallumet with its window open, headless: the scripted front end
// answers the dialogs, the console is captured.
#include "programs/common/testing/program_test.hpp"
#include "programs/pallumet/program.hpp"
#include "programs/pallumet/tags.hpp"

// The window's controls, by the constants generated from its layout.
namespace tags = pallumet::tags;

class PallumetTest : public kit::testing::ProgramTest<pallumet::Program> {
public:
    // Groups 1 and 2 from the fixture files.
    void load_pair(const char* group1 = "g1.txt", const char* group2 = "g2.txt") {
        act_with_file("LoadData1", group1);
        act_with_file("LoadData2", group2);
    }
    static std::string pointer() { return rt::get_text(kit::find(tags::Pallumet), "Pointer"); }
};
