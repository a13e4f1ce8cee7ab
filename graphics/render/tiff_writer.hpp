#pragma once
// A baseline TIFF written as it is made: 8-bit RGB, every row in one strip,
// PackBits, 96 pixels per inch. The rows are compressed twice, once to know
// the strip's size before the header that holds it, so that nothing of the
// file's size is kept in memory.
#include "graphics/render/outputs.hpp"

namespace rt::render {

// An image of premultiplied ARGB pixels (Cairo's ARGB32: 0xAARRGGBB in
// native order, `stride` bytes a row) as RGB over white. `progress`, when
// given, hears of every row compressed (working()).
void write_tiff_rgb(const unsigned char* data, int width, int height, int stride, ByteSink& out,
                    DrawingProgress* progress = nullptr);

}  // namespace rt::render
