#pragma once
// A fresh Dorvane with its window open, headless.
#include "programs/common/testing/program_test.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/switchyard.hpp"

using kit::testing::file_bytes;

class DorvaneTest : public kit::testing::ProgramTest<dorvane::Program> {
public:
    void analyse() {
        act_with_file("LoadData", "sample.txt");
        act("NoGroupList");
    }

    static std::size_t axes_children() { return rt::graphics().object(rt::gca()).children.size(); }
};
