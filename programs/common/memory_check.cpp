/*
 * Guards costly actions. memory_allows compares a byte estimate with what the system reports.
 * time_allows turns an operation count into seconds and asks the user before long work, and
 * duration_text words that time.
 */
#include "programs/common/memory_check.hpp"

#include "programs/common/window.hpp"
#include "runtime/frontend.hpp"
#include "runtime/memory_available.hpp"
#include "runtime/text.hpp"

namespace kit {

bool memory_allows(double bytes, const std::string& what) {
    const auto available = rt::memory_available();
    // An unknown amount of memory lets the action run.
    if (!available || bytes <= *available) return true;
    message(what + " needs at least " + bytes_text(bytes) +
            " of memory, more than this computer can give, Please load a smaller sample");
    return false;
}

std::string duration_text(double seconds) {
    // Example: 1.5e12 operations give 1500 seconds, under 90 * 60, so the text is "25 minutes".
    if (seconds < 90) return rt::format("%.0f seconds", seconds);
    if (seconds < 90 * 60) return rt::format("%.0f minutes", seconds / 60);
    if (seconds < 48 * 3600) return rt::format("%.1f hours", seconds / 3600);
    return rt::format("%.0f days", seconds / 86400);
}

bool time_allows(double operations, const std::string& what) {
    // A rough rate of such work: BM_hoT2b (bench/hotelling_bench.cpp) counts
    // 0.7 to 2 billion a second. A time to warn of, not a promise.
    constexpr double operations_per_second = 1e9;
    const double seconds = operations / operations_per_second;
    // Written as !(seconds > 60), so a NaN count also runs without asking.
    if (!(seconds > 60)) return true;
    const std::string answer = rt::frontend().questdlg(
        what + " will take about " + duration_text(seconds) + ", and cannot be stopped once it has started. Go on?",
        "Long Calculation", {"Yes", "No"}, "No");
    return answer == "Yes";
}

}  // namespace kit
