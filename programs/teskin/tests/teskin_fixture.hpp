#pragma once
// A fresh Teskin with its two windows open, headless.
#include "programs/common/testing/program_test.hpp"
#include "programs/teskin/program.hpp"
#include "programs/teskin/tags.hpp"

// The window's controls, by the constants generated from its layout.
namespace tags = teskin::tags;

class TeskinTest : public kit::testing::ProgramTest<teskin::Program> {
public:
    // The sample of tests/data and its group list: 15 specimens of 4
    // landmarks in three groups of 5.
    void analyse(const std::string& sample = "sample.txt", const std::string& groups = "groups.txt") {
        act_with_file("LoadData", sample);
        act_with_file("LoadGroupList", groups);
    }
    // Four unknown specimens (the first equal to known specimen 1) and their codes.
    void load_unknowns(const std::string& data = "unknowns.txt", const std::string& groups = "ugroups.txt") {
        act_with_file("LoadUData", data);
        act_with_file("LoadUGroup", groups);
    }

    static rt::Handle main_window() { return kit::find(tags::Teskin); }
    // The results window is there and shown (a closed one is kept hidden).
    static bool results_shown() {
        const rt::Handle aux = kit::find(tags::AuxBox);
        return aux != 0 && rt::graphics().object(aux).visible;
    }
    static rt::Handle main_axes() { return kit::find(tags::axes1); }
    static std::size_t axes_children() { return rt::graphics().object(main_axes()).children.size(); }
};
