#pragma once
// Echoes of intermediate values on the console's debug channel, in the
// runtime's display format. The value is given as a function that yields it
// (a matrix, a number, a text or a Value); it is called, and the value
// formatted, only when echoes are on.
#include <string>
#include <string_view>

#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "runtime/value.hpp"

namespace rt {

// The value as an expression without a name displays it.
template <class MakeValue>
void echo_value(MakeValue&& make) {
    console().echo([&] { return disp(Value(make())); });
}

// "name =", a blank line, the value as the runtime displays it, a blank line.
template <class MakeValue>
void echo_named(std::string_view name, MakeValue&& make) {
    console().echo([&] {
        std::string text(name);
        text += " =\n\n";
        text += disp(Value(make()));
        text += "\n";
        return text;
    });
}

}  // namespace rt
