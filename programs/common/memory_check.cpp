#include "programs/common/memory_check.hpp"

#include "programs/common/window.hpp"
#include "runtime/memory_available.hpp"
#include "runtime/text.hpp"

namespace kit {

std::string bytes_text(double bytes) {
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return rt::format("%.0f bytes", bytes);
    int u = 0;
    double v = bytes / 1000;
    while (v >= 999.95 && u < 5) {
        v /= 1000;
        ++u;
    }
    return rt::format("%.1f ", v) + units[u];
}

bool memory_allows(double bytes, const std::string& what) {
    const auto available = rt::memory_available();
    if (!available || bytes <= *available) return true;
    message(what + " needs at least " + bytes_text(bytes) +
            " of memory, more than this computer can give, Please load a smaller sample");
    return false;
}

}  // namespace kit
