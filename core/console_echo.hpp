#pragma once
// Echoes of intermediate values on the console's debug channel, in the
// runtime's display format. Nothing is formatted while echoes are off.
#include <string_view>
#include "runtime/matrix.hpp"

namespace core::detail {

// "name =", a blank line, then the value as the runtime displays it.
void echo_named(std::string_view name, const rt::Matrix& value);
// The value alone, as an expression without a name displays it.
void echo_unnamed(const rt::Matrix& value);

}  // namespace core::detail
