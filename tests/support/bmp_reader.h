// The tests' own reader of the uncompressed 24-bit BMP files the engine's
// tools write, independent of the engine's reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaleid::test {

struct BmpPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows from the top
    uint32_t at(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t bmp_get32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// nullopt unless the bytes are a bottom-up, uncompressed 24-bit BMP file.
inline std::optional<BmpPicture> read_bmp24(const std::string& b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const uint32_t offset = bmp_get32(b, 10);
    const int32_t width = static_cast<int32_t>(bmp_get32(b, 18)), height = static_cast<int32_t>(bmp_get32(b, 22));
    const uint32_t depth = bmp_get32(b, 28) & 0xFFFF, compression = bmp_get32(b, 30);
    if (depth != 24 || compression != 0 || width <= 0 || height <= 0) return std::nullopt;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (b.size() < offset + stride * height) return std::nullopt;
    BmpPicture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x) * 3;
            p.rgb[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(b[at]) |
                                                        static_cast<uint8_t>(b[at + 1]) << 8 |
                                                        static_cast<uint8_t>(b[at + 2]) << 16;
        }
    }
    return p;
}

}  // namespace kaleid::test
