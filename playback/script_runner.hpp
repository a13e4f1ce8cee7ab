#pragma once
// Runs a playback script: one user event per line (see `playback --help`),
// everything a user would see written to the console.
#include <filesystem>
#include <istream>
#include <string>

#include "runtime/scripted_frontend.hpp"

namespace playback {

// The text of `playback --help`: the verbs and what they print.
extern const char* const help_text;

class ScriptRunner {
public:
    // Relative paths (file answers, render) resolve against start_folder.
    ScriptRunner(rt::ScriptedFrontEnd& frontend, std::filesystem::path start_folder);

    // Runs every line in order. Returns the number of lines that were not
    // valid script (unknown verb, missing arguments); errors of the program
    // itself are printed and do not count.
    int run(std::istream& script);
    // One line; false when it is not valid script.
    bool run_line(const std::string& line, int number);

private:
    void print(const std::string& expr);
    void get(const std::string& tag, const std::string& property);
    void set(const std::string& tag, const std::string& property, const std::string& value);
    void call(const std::string& expr);
    void describe_axes();
    void render(const std::string& file);

    rt::ScriptedFrontEnd& fe_;
    std::filesystem::path start_;
};

}  // namespace playback
