/*
 * Both functions return before building any text when the console's echo is off, so the runtime's
 * display formatting runs only while echoes are enabled; the named form adds a header and a
 * trailing newline around that same display text.
 */
#include "core/console_echo.hpp"

#include <string>
#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "runtime/value.hpp"

namespace core::detail {

void echo_named(std::string_view name, const rt::Matrix& value) {
    rt::Console& c = rt::console();
    if (!c.echo_enabled()) return;
    std::string text(name);
    text += " =\n\n";
    text += rt::disp(rt::Value(value));
    text += "\n";
    c.echo(text);
}

void echo_unnamed(const rt::Matrix& value) {
    rt::Console& c = rt::console();
    if (!c.echo_enabled()) return;
    c.echo(rt::disp(rt::Value(value)));
}

}  // namespace core::detail
