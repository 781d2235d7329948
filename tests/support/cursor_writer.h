// The tests' own writer of cursor files: a .cur directory around one 32-bit
// or 1-bit image, and an .ani around cursor frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid::test {

// Builds cursor files in memory as byte strings, so a test can pick the pixels, depth and hotspot.
// All multi-byte numbers go through one little-endian helper. A still cursor is a one-entry
// directory followed by a bitmap and its mask, and an animation wraps such complete files as
// chunks of a RIFF container.
inline void cursor_put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// `argb` rows from the top; 32-bit pixels with their alpha, or 1-bit black
// and white (pixels above 0x808080 white) with the mask from alpha 0.
inline std::string cursor_file(int32_t w, int32_t h, const std::vector<uint32_t>& argb, int bits, int hot_x,
                               int hot_y, bool icon = false) {
    std::string image;
    cursor_put(image, 40, 4);
    cursor_put(image, static_cast<uint32_t>(w), 4);
    // The height field counts the colour rows and the mask rows together, so a cursor 32 pixels
    // high stores 64.
    cursor_put(image, static_cast<uint32_t>(h * 2), 4);
    cursor_put(image, 1, 2);
    cursor_put(image, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i) cursor_put(image, 0, 4);
    if (bits == 1) {
        cursor_put(image, 0x000000, 4);
        cursor_put(image, 0xFFFFFF, 4);
    }
    // Rows are padded to whole 4-byte units: at 1 bit, 32 pixels take 4 bytes and 33 take 8.
    size_t colour_row = (static_cast<size_t>(w) * bits + 31) / 32 * 4, mask_row = (static_cast<size_t>(w) + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::string row(colour_row, '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[static_cast<size_t>(y) * w + x];
            if (bits == 32) {
                for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<char>(p >> (8 * k));
            } else if ((p & 0xFFFFFF) > 0x808080) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        image += row;
    }
    // The mask follows the colour rows at either depth, also bottom-up; a set bit marks a
    // transparent pixel.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(mask_row, '\0');
        for (int x = 0; x < w; ++x)
            if ((argb[static_cast<size_t>(y) * w + x] >> 24) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        image += row;
    }
    std::string out;
    cursor_put(out, 0, 2);
    cursor_put(out, icon ? 1 : 2, 2);
    cursor_put(out, 1, 2);
    out.push_back(static_cast<char>(w));
    out.push_back(static_cast<char>(h));
    cursor_put(out, 0, 2);
    cursor_put(out, static_cast<uint32_t>(hot_x), 2);
    cursor_put(out, static_cast<uint32_t>(hot_y), 2);
    cursor_put(out, static_cast<uint32_t>(image.size()), 4);
    // The image starts after the 6-byte directory header and its single 16-byte entry.
    cursor_put(out, 22, 4);
    return out + image;
}

inline std::string riff_chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    cursor_put(out, static_cast<uint32_t>(body.size()), 4);
    out += body;
    // The pad byte keeps chunks on even offsets and is not counted in the size: a 5-byte body
    // stores 5 but takes 6.
    if (body.size() % 2) out.push_back('\0');
    return out;
}

inline std::string ani_file(const std::vector<std::string>& frames) {
    std::string header(36, '\0');
    header[0] = 36;
    std::string list = "fram";
    for (const std::string& f : frames) list += riff_chunk("icon", f);
    std::string body = "ACON" + riff_chunk("anih", header) + riff_chunk("LIST", list);
    return riff_chunk("RIFF", body);
}

}  // namespace kaleid::test
