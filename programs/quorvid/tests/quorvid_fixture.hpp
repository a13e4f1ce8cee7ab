#pragma once
// A fresh Quorvid with its window open, headless (kit::testing::ProgramTest), and
// what its tests read of it.
#include <string>

#include "programs/common/testing/program_test.hpp"
#include "programs/quorvid/program.hpp"
#include "programs/quorvid/tags.hpp"

// The window's controls, by the constants generated from its layout.
namespace tags = quorvid::tags;

class QuorvidTest : public kit::testing::ProgramTest<quorvid::Program> {
public:
    // A save into the work folder: the file's bytes.
    std::string saved(const std::string& action, const std::string& name) {
        act_with_file(action, (work_ / name).string());
        return file_bytes(work_ / name);
    }
    // The message boxes shown since the last call, their texts joined by "|".
    static std::string messages() {
        std::string out;
        for (const rt::ShownDialog& d : fe().shown())
            if (d.kind == "msgbox") out += (out.empty() ? "" : "|") + d.text;
        fe().clear_shown();
        return out;
    }
};
