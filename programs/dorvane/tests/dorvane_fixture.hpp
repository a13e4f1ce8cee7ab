#pragma once
// A fresh Dorvane with its window open, headless (kittest::ProgramTest).
#include "programs/common/tests/program_test.hpp"
#include "programs/dorvane/program.hpp"
#include "programs/dorvane/switchyard.hpp"

class DorvaneTest : public kittest::ProgramTest<dorvane::Program> {
public:
    void analyse() {
        act_with_file("LoadData", "sample.txt");
        act("NoGroupList");
    }
};

using kittest::file_bytes;
