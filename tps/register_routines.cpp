/*
 * Registers maketps and maketps2 in a catalogue for calls by name; each entry runs its writer
 * through `written`, which turns a refused open into an rt::Error naming the file and otherwise
 * returns 1 as the entry's one output.
 */
#include "tps/register_routines.hpp"

#include <optional>
#include <string>

#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "tps/tps_writers.hpp"

namespace tps {

namespace {

using rt::Matrix;

// 1 once `write` has written the file named fname.
template <class Write>
double written(const std::string& fname, Write&& write) {
    // Only rt::OpenRefused is caught here; any other exception from the writer passes out
    // unchanged.
    try {
        write();
    } catch (const rt::OpenRefused& refused) {
        throw rt::Error("Cannot open the file " + fname + " for writing (" + refused.reason() + ").");
    }
    // Reached only when write returned, so 1 means the file was written.
    return 1;
}

}  // namespace

void register_routines(rt::Catalogue& c) {
    c.add(rt::make_entry(
        "maketps", 2, 1,
        [](const std::string& fname, const Matrix& x) { return written(fname, [&] { maketps(fname, x); }); },
        {"fname", "x"}));
    // The labels are accepted and not written.
    c.add(rt::make_entry("maketps2", 3, 1,
                         [](const std::string& fname, const Matrix& x, std::optional<rt::Value>) {
                             return written(fname, [&] { maketps2(fname, x); });
                         },
                         {"fname", "x", "labels"}));
}

}  // namespace tps
