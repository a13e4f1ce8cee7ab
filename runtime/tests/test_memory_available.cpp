// What the machine can still give: read from the system, within the limits
// set on the process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/memory_available.hpp"

namespace {

double status_bytes(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    while (in >> key) {
        if (key == name + ":" && in >> kb) return kb * 1024;
    }
    return 0;
}

TEST(MemoryAvailable, IsWhatTheSystemCanGiveWithinTheAddressSpaceLimit) {
    const auto available = rt::memory_available();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0);

    // 100 MB more address space than the process has: no more than that is
    // available, whatever the machine holds.
    EXPECT_EXIT(
        {
            const double vm = status_bytes("VmSize");
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(vm + 100e6);
            setrlimit(RLIMIT_AS, &limit);
            const auto a = rt::memory_available();
            std::_Exit(a && *a <= 100e6 + 1e6 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
