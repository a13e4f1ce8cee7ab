/*
 * Builds the fall-through callbacks a switchyard runs on an unmatched action name, each a lambda
 * holding its own moved copy of text, format or call inputs, and reports memory running out:
 * tell_out_of_memory shows and returns the box's text, which out_of_memory then throws as the
 * action's runtime error.
 */
#include "programs/common/switchyard.hpp"

#include <utility>

#include "programs/common/window.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace kit {

FallThrough fall_through_console(std::string text) {
    return [text = std::move(text)](const std::string&) { rt::console().write(text); };
}

FallThrough fall_through_console_with_action(std::string format) {
    return [format = std::move(format)](const std::string& action) { rt::console().write(rt::format(format, action)); };
}

FallThrough fall_through_message(std::string text, std::string title) {
    return [text = std::move(text), title = std::move(title)](const std::string&) { message(text, title); };
}

std::string tell_out_of_memory(const std::bad_alloc& caught, const char* doing) {
    // A null doing takes the runtime's words for unnamed work.
    const std::string text = rt::errors::not_enough_memory(caught, doing ? doing : rt::errors::unnamed_work);
    message(text);
    return text;
}

void out_of_memory(const std::bad_alloc& caught, const char* doing) {
    throw rt::Error(tell_out_of_memory(caught, doing));
}

FallThrough fall_through_call(std::string name, rt::List args) {
    return [name = std::move(name), args = std::move(args)](const std::string&) { rt::feval(name, 0, args); };
}

}  // namespace kit
