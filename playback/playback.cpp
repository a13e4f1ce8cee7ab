// playback: runs one program headless from a script of user events.
#include <cstring>
#include <fstream>
#include <iostream>

#include "graphics/layout/openfig.hpp"
#include "graphics/register_routines.hpp"
#include "playback/program_registry.hpp"
#include "playback/script_runner.hpp"
#include "runtime/console.hpp"
#include "runtime/frontend.hpp"
#include "runtime/scripted_frontend.hpp"

// Parses the arguments, starts the named program headless with a scripted front end, and plays the
// script inside it. Exit codes are 0 for --help, --list or a clean run, and 2 for a usage, program
// lookup or file open failure. Otherwise the code is 1 when run_headless returned nonzero or any
// script line was invalid.
int main(int argc, char** argv) {
    std::string program, script, figures;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << playback::help_text;
            return 0;
        }
        if (a == "--list") {
            for (const auto& p : playback::programs()) std::cout << p.name << "\n";
            return 0;
        }
        // A trailing --program or --figures with no value after it falls through to the error
        // branch, because it starts with '-' and is not "-".
        if ((a == "--program" || a == "--figures") && i + 1 < argc) {
            (a == "--program" ? program : figures) = argv[++i];
        } else if (!a.empty() && (a[0] != '-' || a == "-") && script.empty()) {
            // The first non-option argument, or a lone "-", is the script; a second such argument
            // is rejected as unexpected.
            script = a;
        } else {
            std::cerr << "playback: unexpected argument \"" << a << "\"\n" << playback::help_text;
            return 2;
        }
    }
    if (program.empty() || script.empty()) {
        std::cerr << playback::help_text;
        return 2;
    }
    rt::ProgramInfo info;
    try {
        info = playback::find_program(program);
    } catch (const std::exception& e) {
        std::cerr << "playback: " << e.what() << "\n";
        return 2;
    }
    std::ifstream file;
    // The script is read through this pointer, so the ifstream opened below must live until the
    // runner has finished.
    std::istream* in = &std::cin;
    if (script != "-") {
        file.open(script, std::ios::binary);
        if (!file) {
            std::cerr << "playback: cannot open " << script << "\n";
            return 2;
        }
        in = &file;
    }
    // The figures folder is made absolute against the working directory at start-up.
    if (!figures.empty()) rt::set_figures_folder(std::filesystem::absolute(figures));

    rt::register_graphics_routines(rt::catalogue());
    auto fe = std::make_unique<rt::ScriptedFrontEnd>();
    // The reference is taken before ownership moves into set_frontend, so the message hook and the
    // runner can still reach the installed front end.
    rt::ScriptedFrontEnd& scripted = *fe;
    rt::set_frontend(std::move(fe));
    // Each message dialog becomes one console line. For example, title "Load" and text "Loaded
    // a.txt" print `KIND "Load": Loaded a.txt`; an empty title drops the quoted part.
    scripted.on_message([](const rt::ShownDialog& d) {
        std::string head = d.kind;
        if (!d.title.empty()) head += " \"" + d.title + "\"";
        rt::console().write(head + ": " + d.text + "\n");
    });
    playback::ScriptRunner runner(scripted, std::filesystem::current_path());
    int bad = 0;
    // The script runs as the callback given to run_headless, and `bad` is set from inside it; if
    // the callback never runs, `bad` stays 0.
    int status = rt::run_headless(info.figure_module, info.record(), [&] { bad = runner.run(*in); });
    return (status != 0 || bad != 0) ? 1 : 0;
}
