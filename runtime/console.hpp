#pragma once
// The console sink: program texts, debug echoes and trapped errors.
// Everything goes to stdout unless captured (tests, playback); the front end
// shows the last error in the window's status line.
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

class Console {
public:
    // Texts the user must see (fall-through texts, placeholder callbacks,
    // messages of the actions), always printed.
    void write(std::string_view text);
    // Intermediate values: printed only when SHAPES_ECHO is "1". A text that
    // has to be made (numbers formatted, pieces joined) is passed as a
    // function that makes it, called only when echoes are on, so nothing is
    // formatted for an echo nobody sees; only fixed texts are passed as such.
    template <std::size_t N>
    void echo(const char (&text)[N]) {
        if (echo_enabled()) emit(std::string_view(text, N - 1));
    }
    template <class MakeText>
    requires std::invocable<MakeText&>
    void echo(MakeText&& make) {
        if (echo_enabled()) emit(make());
    }
    bool echo_enabled() const;
    void set_echo_enabled(bool on);
    // A trapped error: printed, and kept as the last error.
    void error(std::string_view text);
    const std::string& last_error() const { return last_error_; }

    // While capturing, text is collected instead of printed.
    void start_capture();
    std::string take_captured();  // returns and clears, capture stays on
    void stop_capture();

    // Called after each error, e.g. by the front end for its status line.
    void on_error(std::function<void(const std::string&)> listener);

private:
    void emit(std::string_view text);
    bool capturing_ = false;
    mutable int echo_ = -1;  // -1: read SHAPES_ECHO on first use
    std::string captured_;
    std::string last_error_;
    std::function<void(const std::string&)> listener_;
};

Console& console();

}  // namespace rt
