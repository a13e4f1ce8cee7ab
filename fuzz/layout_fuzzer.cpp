// Window layout files: any text is read into a layout or refused with an
// rt::Error naming the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/layout/layout_file.hpp"
#include "runtime/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)rt::layout::parse_layout(text, "fuzz.json");
    } catch (const rt::Error&) {
    }
    return 0;
}
