#pragma once
// Echoes of intermediate values on the console's debug channel.
#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "runtime/value.hpp"

namespace kit {

// The value as the runtime displays it; formatted only while echoes are on.
inline void echo(const rt::Value& v) {
    if (rt::console().echo_enabled()) rt::console().echo(rt::disp(v));
}

}  // namespace kit
