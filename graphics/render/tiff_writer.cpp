#include "graphics/render/tiff_writer.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rt::render {

namespace {

// A row of pixels as RGB over white.
void rgb_row(const unsigned char* data, int width, std::vector<unsigned char>& rgb) {
    rgb.resize(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, data + 4 * std::size_t(x), 4);
        // Adding 255 minus alpha lays the premultiplied colour over white. For example, alpha 0x80
        // and red 0x40 give white 127 and red 191. In premultiplied pixels a channel never exceeds
        // alpha, so each sum stays within 255.
        const unsigned white = 255 - (p >> 24);
        rgb[3 * std::size_t(x)] = static_cast<unsigned char>(((p >> 16) & 0xff) + white);
        rgb[3 * std::size_t(x) + 1] = static_cast<unsigned char>(((p >> 8) & 0xff) + white);
        rgb[3 * std::size_t(x) + 2] = static_cast<unsigned char>((p & 0xff) + white);
    }
}

// PackBits (TIFF 6.0, section 9): runs of 2 to 128 equal bytes as the count
// less one, negated, and the byte; other bytes as up to 128 literals after
// their count less one.
void pack_bits(const std::vector<unsigned char>& in, std::string& out) {
    out.clear();
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 2) {
            // A run of 5 equal bytes is written as the count byte 1 - 5 = -4, followed by the
            // byte.
            out.push_back(static_cast<char>(1 - int(run)));
            out.push_back(static_cast<char>(in[i]));
            i += run;
            continue;
        }
        // Literals up to the next run of two or more.
        std::size_t end = i + 1;
        while (end < n && end - i < 128 && !(end + 1 < n && in[end] == in[end + 1])) ++end;
        // Literals stop before a pair of equal bytes. A B C C gives end = i + 2, so the output is
        // count 1 followed by A B, and the C pair becomes the next run.
        out.push_back(static_cast<char>(end - i - 1));
        out.append(reinterpret_cast<const char*>(in.data() + i), end - i);
        i = end;
    }
}

// Values are written low byte first, to match the "II" byte order at the head of the file.
void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

enum Type : unsigned { kShort = 3, kLong = 4, kRational = 5 };

}  // namespace

void write_tiff_rgb(const unsigned char* data, int width, int height, int stride, ByteSink& out,
                    DrawingProgress* progress) {
    std::vector<unsigned char> rgb;
    std::string packed;
    const auto row = [&](int y) {
        rgb_row(data + std::size_t(y) * std::size_t(stride), width, rgb);
        pack_bits(rgb, packed);
        if (progress) progress->working();
    };
    // The first pass only sums the compressed sizes, in 64 bits, because StripByteCounts must be
    // known before the header is written. The second pass recompresses the same rows into the same
    // bytes.
    std::uint64_t strip = 0;
    for (int y = 0; y < height; ++y) {
        row(y);
        strip += packed.size();
    }
    // The header, the directory and its values, then the strip.
    constexpr unsigned kEntries = 14;
    constexpr std::uint32_t kDirectory = 8;
    // The directory starts at offset 8 and holds a 2-byte count, 12 bytes per entry and a 4-byte
    // next offset, so the values begin at 8 + 2 + 168 + 4 = 182. BitsPerSample sits at 182,
    // XResolution at 188, YResolution at 196 and the strip at 204.
    constexpr std::uint32_t kValues = kDirectory + 2 + 12 * kEntries + 4;
    constexpr std::uint32_t kBits = kValues, kXResolution = kBits + 6, kYResolution = kXResolution + 8;
    constexpr std::uint32_t kStrip = kYResolution + 8;
    std::string head = "II";
    put16(head, 42);
    put32(head, kDirectory);
    put16(head, kEntries);
    const auto entry = [&](unsigned tag, Type type, std::uint32_t count, std::uint32_t value) {
        put16(head, tag);
        put16(head, type);
        put32(head, count);
        // A single short fits inside the entry and is left-justified with two bytes of padding.
        // Three shorts and rationals do not fit, so value holds their offset instead.
        if (type == kShort && count == 1) {
            put16(head, value);
            put16(head, 0);
        } else {
            put32(head, value);
        }
    };
    // Entries go in ascending tag order, as TIFF directories require.
    entry(256, kLong, 1, std::uint32_t(width));   // ImageWidth
    entry(257, kLong, 1, std::uint32_t(height));  // ImageLength
    entry(258, kShort, 3, kBits);                 // BitsPerSample: 8 8 8
    entry(259, kShort, 1, 32773);                 // Compression: PackBits
    entry(262, kShort, 1, 2);                     // PhotometricInterpretation: RGB
    entry(273, kLong, 1, kStrip);                 // StripOffsets
    entry(274, kShort, 1, 1);                     // Orientation: top left
    entry(277, kShort, 1, 3);                     // SamplesPerPixel
    entry(278, kLong, 1, std::uint32_t(height));  // RowsPerStrip: all
    entry(279, kLong, 1, std::uint32_t(strip));   // StripByteCounts
    entry(282, kRational, 1, kXResolution);       // XResolution
    entry(283, kRational, 1, kYResolution);       // YResolution
    entry(284, kShort, 1, 1);                     // PlanarConfiguration: contiguous
    entry(296, kShort, 1, 2);                     // ResolutionUnit: inch
    put32(head, 0);                               // no further directory
    // These values must be written in the order of the offsets computed above: three shorts at
    // kBits, then 96/1 at kXResolution and at kYResolution.
    for (int i = 0; i < 3; ++i) put16(head, 8);
    for (int i = 0; i < 2; ++i) {
        put32(head, 96);
        put32(head, 1);
    }
    out.write(head);
    for (int y = 0; y < height; ++y) {
        row(y);
        out.write(packed);
    }
}

}  // namespace rt::render
