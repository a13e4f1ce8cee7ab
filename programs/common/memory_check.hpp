#pragma once
// Work too big for the machine is refused before it changes anything: an
// action that can tell its memory need from the sizes of its input asks
// memory_allows first, and one that would run for long asks time_allows.
// What still runs out of memory is caught where every action is dispatched
// (switchyard.hpp, figure_module.hpp): the windows go back to how they were
// and a message box says what could not be done, in the words of the
// action's table or of `doing` below.
#include <new>
#include <string>
#include <utility>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kit {

// A count of bytes as a user reads it: "512 bytes", "3.4 MB", "24.0 TB"
// (powers of 1000).
using rt::bytes_text;

// True when `bytes` fit into what this computer can still give (always true
// where the system does not say). Otherwise a message box: "<what> needs at
// least <bytes_text> of memory, more than this computer can give, Please load
// a smaller sample" and false.
bool memory_allows(double bytes, const std::string& what);

// Runs `work`, whose running out of memory is reported in these words
// ("load n50k.txt"): rt::doing.
using rt::doing;

// Runs `work`, whose running out of memory is reported in the action's own
// words with the memory it needs (`bytes`, as memory_allows was asked).
template <class Work>
decltype(auto) needing(double bytes, Work&& work) {
    return doing(std::string(), std::forward<Work>(work), bytes);
}

// The words of a load once its file is known: "load n50k.txt".
inline std::string load_words(const std::string& fname) { return "load " + fname; }

// A duration as a user reads it: "40 seconds", "3 minutes", "2.5 hours".
std::string duration_text(double seconds);

// Work that cannot be split into steps that report progress (one matrix
// decomposition of the size of the landmarks), counted in arithmetic
// operations: when it would take more than a minute at about a billion
// operations a second, a question box says how long ("<what> will take about
// 25 minutes, and cannot be stopped once it has started. Go on?") and the
// answer is whether the user chose Yes. True at once for shorter work.
bool time_allows(double operations, const std::string& what);

}  // namespace kit
