#pragma once
// Echoes of intermediate values on the console's debug channel.
#include "runtime/echo.hpp"
#include "runtime/value.hpp"

namespace kit {

// The value as the runtime displays it; formatted only while echoes are on.
inline void echo(const rt::Value& v) {
    rt::echo_value([&] { return v; });
}

}  // namespace kit
