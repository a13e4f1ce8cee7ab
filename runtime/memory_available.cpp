#include "runtime/memory_available.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/memory.hpp"
#include "runtime/parallel.hpp"

namespace rt {

namespace {

#if defined(__linux__)

// A "Name:   1234 kB" line of a /proc file, in bytes.
std::optional<double> proc_field(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        double kb = 0;
        if (fields >> kb) return kb * 1024;
    }
    return std::nullopt;
}

// The first number of a file; "max" and anything else that is not a number
// give nullopt.
std::optional<double> file_number(const std::string& file) {
    std::ifstream in(file);
    double v = 0;
    if (in >> v) return v;
    return std::nullopt;
}

// Room left under the memory limit of the control group the process runs in
// (version 2, then version 1).
std::optional<double> cgroup_room() {
    std::ifstream in("/proc/self/cgroup");
    std::string line, v2_path, v1_path;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) == 0) v2_path = line.substr(3);
        const auto at = line.find(":memory:");
        if (at != std::string::npos) v1_path = line.substr(at + 8);
    }
    const auto room = [](const std::string& limit, const std::string& usage) -> std::optional<double> {
        const auto l = file_number(limit);
        const auto u = file_number(usage);
        // Version 1 says "no limit" with a number near 2^63.
        if (!l || *l >= 0x1p62) return std::nullopt;
        return std::max(0.0, *l - u.value_or(0));
    };
    for (const std::string& base : {"/sys/fs/cgroup" + v2_path, std::string("/sys/fs/cgroup")})
        if (const auto r = room(base + "/memory.max", base + "/memory.current")) return r;
    for (const std::string& base : {"/sys/fs/cgroup/memory" + v1_path, std::string("/sys/fs/cgroup/memory")})
        if (const auto r = room(base + "/memory.limit_in_bytes", base + "/memory.usage_in_bytes")) return r;
    return std::nullopt;
}

#endif

}  // namespace

std::optional<double> memory_available() {
#if defined(__linux__)
    const auto available = proc_field("/proc/meminfo", "MemAvailable");
    if (!available) return std::nullopt;
    double room = *available + proc_field("/proc/meminfo", "SwapFree").value_or(0);
    if (const auto c = cgroup_room()) room = std::min(room, *c);
    if (const auto limit = address_space_limit()) {
        // The loops' threads hold their stacks and allocator arenas for as
        // long as the program runs, and the allocator's free memory at the
        // top of its heap would count as taken: the threads are started and
        // that memory is given back before the room is measured.
        start_loop_threads();
        give_back_free_memory();
        const double used = proc_field("/proc/self/status", "VmSize").value_or(0);
        room = std::min(room, std::max(0.0, *limit - used));
    }
    return room;
#else
    return std::nullopt;
#endif
}

}  // namespace rt
