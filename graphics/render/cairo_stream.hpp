#pragma once
// Where Cairo's writers (PNG, PostScript, SVG) hand their bytes: a string or
// a ByteSink, told to the drawing's progress as they come. Cairo calls from C
// code, which no exception may cross: what the sink or the progress throws is
// kept, Cairo hears of a failed write (and writes nothing more), and the
// caller throws it again once Cairo has returned.
#include <cairo.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "graphics/render/outputs.hpp"

namespace rt::render {

struct CairoStream {
    std::string* text = nullptr;  // the bytes are appended here, or
    ByteSink* out = nullptr;      // written here
    DrawingProgress* progress = nullptr;
    // What each write counts as (DrawingProgress::working): a piece of
    // Cairo's own text, or, from an encoder that writes seldom (PNG), a
    // check at every write.
    std::int64_t pieces = 1;
    // Sees every piece before it goes on.
    std::function<void(std::string_view)> watch;
    std::exception_ptr failure;
    // Refuses every write: a page left part way is not finished.
    bool closed = false;

    // Cairo's cairo_write_func_t; the closure is the CairoStream.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) noexcept;
    // What a write threw, if anything.
    void rethrow() const;
};

}  // namespace rt::render
