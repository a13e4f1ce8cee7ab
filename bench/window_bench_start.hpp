#pragma once
// What the window benchmarks share before they run: their own flags taken
// out of the command line (Google Benchmark reads the rest), and Qt's
// application made once, on the platform asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Takes every argument `own` accepts out of argv (it gives false for one of
// its own flags with a bad value, true for one it took, and nothing for an
// argument that is not its own): false on a bad value.
template <class Own>
bool take_own_flags(int& argc, char** argv, Own own) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::optional<bool> taken = own(std::string(argv[i]));
        if (taken && !*taken) return false;
        if (!taken) rest.push_back(argv[i]);
    }
    argc = int(rest.size());
    for (int i = 0; i < argc; ++i) argv[i] = rest[std::size_t(i)];
    return true;
}

// Google Benchmark's flags read, and Qt's application made on `platform`
// unless QT_QPA_PLATFORM says otherwise: false on a flag neither knows.
inline bool start_window_bench(int& argc, char** argv, const char* platform) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", platform, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    // Qt is never torn down among the static objects at exit.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    new QApplication(qt_argc, qt_argv);
    std::setlocale(LC_NUMERIC, "C");
    return true;
}

}  // namespace bench
