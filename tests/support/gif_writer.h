// The tests' own GIF writer, independent of the decoder: a palette, an
// optional transparent index, a first frame anywhere on the screen, plain or
// interlaced. The codes are never longer than the first width: a clear code
// comes before every second pixel, which every LZW decoder must accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaleid::test {

struct GifFile {
    int32_t screen_width = 0, screen_height = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB, global; padded to a power of two
    bool local_palette = false;     // the palette goes with the frame instead
    std::optional<uint8_t> transparent;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> pixels;  // frame indices, rows from the top
};

inline void gif_put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline int gif_palette_bits(size_t count) {
    int bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

inline void gif_put_palette(std::string& out, const std::vector<uint32_t>& palette, int bits) {
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        uint32_t c = i < palette.size() ? palette[i] : 0;
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
    }
}

// The stored order of the frame's rows.
inline std::vector<int32_t> gif_row_order(int32_t height, bool interlaced) {
    std::vector<int32_t> order;
    if (!interlaced) {
        for (int32_t y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    const int32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    return order;
}

inline std::string gif_image_data(const GifFile& f, int bits) {
    const int min_code = bits < 2 ? 2 : bits;
    const uint32_t clear = 1u << min_code, end = clear + 1;
    const int width = min_code + 1;
    std::string packed;
    uint32_t buffer = 0;
    int filled = 0;
    auto put = [&](uint32_t code) {
        buffer |= code << filled;
        filled += width;
        while (filled >= 8) {
            packed += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            filled -= 8;
        }
    };
    int since_clear = 2;
    for (int32_t y : gif_row_order(f.height, f.interlaced))
        for (int32_t x = 0; x < f.width; ++x) {
            if (since_clear == 2) {
                put(clear);
                since_clear = 0;
            }
            put(f.pixels[static_cast<size_t>(y) * f.width + x]);
            ++since_clear;
        }
    put(end);
    if (filled > 0) packed += static_cast<char>(buffer & 0xFF);
    std::string out(1, static_cast<char>(min_code));
    for (size_t i = 0; i < packed.size(); i += 255) {
        std::string block = packed.substr(i, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    return out;
}

inline std::string write_gif(const GifFile& f) {
    const int bits = gif_palette_bits(f.palette.size());
    std::string out = "GIF89a";
    gif_put16(out, static_cast<uint32_t>(f.screen_width));
    gif_put16(out, static_cast<uint32_t>(f.screen_height));
    out += static_cast<char>(f.local_palette ? 0x70 : 0xF0 | (bits - 1));
    out += '\0';
    out += '\0';
    if (!f.local_palette) gif_put_palette(out, f.palette, bits);
    if (f.transparent) {
        out += "\x21\xF9\x04\x01";
        gif_put16(out, 0);
        out += static_cast<char>(*f.transparent);
        out += '\0';
    }
    out += '\x2C';
    gif_put16(out, static_cast<uint32_t>(f.left));
    gif_put16(out, static_cast<uint32_t>(f.top));
    gif_put16(out, static_cast<uint32_t>(f.width));
    gif_put16(out, static_cast<uint32_t>(f.height));
    out += static_cast<char>((f.interlaced ? 0x40 : 0) | (f.local_palette ? 0x80 | (bits - 1) : 0));
    if (f.local_palette) gif_put_palette(out, f.palette, bits);
    out += gif_image_data(f, bits);
    out += '\x3B';
    return out;
}

}  // namespace kaleid::test
