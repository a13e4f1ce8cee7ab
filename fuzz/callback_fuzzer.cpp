// Callback texts of layout files and the playback driver's nested calls:
// parsed, never evaluated; anything outside the grammar is an rt::Error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/callback_parser.hpp"
#include "runtime/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)rt::parse_callback(text);
    } catch (const rt::Error&) {
    }
    try {
        (void)rt::parse_expression(text);
    } catch (const rt::Error&) {
    }
    return 0;
}
