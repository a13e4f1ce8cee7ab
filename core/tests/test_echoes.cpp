#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/procrustes.hpp"
#include "core/rftra.hpp"
#include "core/spline.hpp"
#include "core/tests/test_support.hpp"
#include "core/warp_scores.hpp"
#include "runtime/console.hpp"

using core_test::row;

namespace {

// What a call writes to the console with echoes switched on.
std::string echoed(const std::function<void()>& call) {
    rt::Console& c = rt::console();
    const bool was = c.echo_enabled();
    c.set_echo_enabled(true);
    c.start_capture();
    call();
    std::string text = c.take_captured();
    c.stop_capture();
    c.set_echo_enabled(was);
    return text;
}

TEST(CoreEchoes, EchoOnlyTheirIntermediateValuesInOrder) {
    const rt::Matrix form = row({0, 0, 3, 0.5, 3.5, 2.5, 1, 3.2, 42});
    const rt::Matrix diamond = row({0.5, 0, 0, 0.5, -0.5, 0, 0, -0.5, 1});
    struct {
        const char* name;
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        // scale under its name, then [T1 T2 T3 T4] unnamed.
        {"rftra", [&] { core::rftra(form, form); }, "scale =\n\n1\n\n0  0  1  0\n"},
        {"reversepw6u", [&] { core::reversepw6u(form, rt::Matrix::Zero(7, 2)); }, "pwarps =\n\n4\n\n"},
        {"getpsup", [&] { core::getpsup(form, form); }, ""},
        {"getconsensus", [&] { core::getconsensus(form); }, ""},
        {"getpw_arbit", [&] { core::getpw_arbit(diamond, diamond); }, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(echoed(c.call), c.expected) << c.name;

    // reversepwarb: its two uniform axes, each with a 0 appended, named xm1 and xm2.
    const std::string text = echoed([&] { core::reversepwarb(diamond, rt::Matrix::Zero(1, 5)); });
    const std::size_t at1 = text.find("xm1 =\n\n"), at2 = text.find("xm2 =\n\n");
    ASSERT_NE(at1, std::string::npos) << text;
    ASSERT_NE(at2, std::string::npos) << text;
    EXPECT_LT(at1, at2);
    EXPECT_EQ(text.substr(at2 - 3, 3), "0\n\n") << text;  // xm1 ends in its appended 0
}

}  // namespace
