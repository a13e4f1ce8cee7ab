#pragma once
// A test's child under a limit of address space, as a program started
// under `ulimit -v` or `prlimit --as` runs (see sanitizers.hpp: no such
// test can run under a sanitizer).
#include <sys/resource.h>

#include <fstream>
#include <string>

namespace rt_test {

// A field of /proc/self/status ("VmSize", "VmRSS") in bytes; 0 where the
// system does not say.
inline double status_bytes(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    while (in >> key)
        if (key == name + ":" && in >> kb) return kb * 1024;
    return 0;
}

// Limits the process's address space (soft and hard) to what it holds now
// and `more` bytes; returns the limit, or 0 when it could not be set.
inline double limit_address_space(double more) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(status_bytes("VmSize") + more);
    return ::setrlimit(RLIMIT_AS, &limit) == 0 ? static_cast<double>(limit.rlim_cur) : 0;
}

}  // namespace rt_test
