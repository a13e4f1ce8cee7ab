// The numbers typed into edit boxes: str2num never evaluates, never fails;
// what it returns is a list of numbers of one shape, or empty.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rt::Matrix m = rt::str2num(text);
    // Every number takes at least one character of the text.
    if (static_cast<std::size_t>(m.size()) > size) std::abort();
    // A row read back from its own "%.17g" text is the same row.
    if (m.rows() == 1) {
        const rt::Matrix again = rt::str2num(rt::sprintf("%.17g ", {rt::Value(m)}));
        if (again.size() != m.size()) std::abort();
        for (rt::Index i = 0; i < m.size(); ++i)
            if (again(i) != m(i) && !(again(i) != again(i) && m(i) != m(i))) std::abort();
    }
    // The scanner's quick road for short decimals agrees with from_chars.
    const rt::ScannedNumber n = rt::scan_number(text);
    if (n.length > 0 && size > 0 && (data[0] == '.' || (data[0] >= '0' && data[0] <= '9'))) {
        double want = 0;
        const auto r = std::from_chars(text.data(), text.data() + size, want);
        if (r.ec == std::errc() && (static_cast<std::size_t>(r.ptr - text.data()) != n.length || want != n.value))
            std::abort();
    }
    return 0;
}
