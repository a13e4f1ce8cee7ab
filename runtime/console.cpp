/*
 * Implements the process's single console. Every text goes through emit, which appends to the
 * capture buffer while capturing and otherwise writes to stdout and flushes it. Errors are stored,
 * printed, then handed to the listener.
 */
#include "runtime/console.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rt {

void Console::emit(std::string_view text) {
    if (capturing_) {
        captured_.append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void Console::write(std::string_view text) { emit(text); }

// SHAPES_ECHO is read only while echo_ is still -1, so after the first read or any
// set_echo_enabled call the variable is never consulted again.
bool Console::echo_enabled() const {
    if (echo_ < 0) {
        const char* env = std::getenv("SHAPES_ECHO");
        echo_ = (env != nullptr && std::string(env) == "1") ? 1 : 0;
    }
    return echo_ == 1;
}

void Console::set_echo_enabled(bool on) { echo_ = on ? 1 : 0; }

void Console::error(std::string_view text) {
    last_error_.assign(text);
    emit(text);
    // Keeps each error on its own line; an empty text prints just a newline.
    if (text.empty() || text.back() != '\n') emit("\n");
    if (listener_) listener_(last_error_);
}

void Console::start_capture() { capturing_ = true; }

std::string Console::take_captured() {
    std::string out;
    out.swap(captured_);
    return out;
}

void Console::stop_capture() {
    capturing_ = false;
    captured_.clear();
}

void Console::on_error(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

Console& console() {
    static Console c;
    return c;
}

}  // namespace rt
