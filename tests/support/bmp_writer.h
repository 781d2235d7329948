// The tests' own BMP writer, independent of the engine's: any depth, palette,
// header size, data offset and row order, so that readers meet both good
// files and the broken ones that are written to hurt them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaleid::test {

struct BmpFile {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    int bit_count = 24;
    // Per pixel, rows from the top: a palette index (1/4/8-bit), 0xRRGGBB
    // (24-bit) or the raw packed value (16/32-bit).
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette;         // 0xRRGGBB entries written
    std::optional<uint32_t> colours_used;  // default: the palette's size
    uint32_t compression = 0;
    std::vector<uint32_t> masks;          // written after a 40-byte header
    uint32_t header_size = 40;            // larger headers are padded with zeros
    std::optional<uint32_t> data_offset;  // default: where the pixels start
    uint32_t gap = 0;                     // zero bytes between palette and pixels
};

inline BmpFile bmp(int32_t width, int32_t height, int bit_count) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bit_count = bit_count;
    return f;
}

inline void bmp_put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void bmp_put32(std::string& out, uint32_t v) {
    bmp_put16(out, v & 0xFFFF);
    bmp_put16(out, v >> 16);
}

inline std::string write_bmp(const BmpFile& f) {
    const int32_t rows = f.height < 0 ? -f.height : f.height;
    const uint32_t stride = ((static_cast<uint32_t>(f.width) * f.bit_count + 31) / 32) * 4;
    std::string pixels;
    for (int32_t r = 0; r < rows; ++r) {
        int32_t y = f.height < 0 ? r : rows - 1 - r;  // image row stored at file row r
        std::string row(stride, '\0');
        for (int32_t x = 0; x < f.width; ++x) {
            uint32_t v = f.pixels[static_cast<size_t>(y) * f.width + x];
            switch (f.bit_count) {
                case 1:
                    row[x / 8] = static_cast<char>(row[x / 8] | (v & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] = static_cast<char>(row[x / 2] | (v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<char>(v);
                    break;
                case 16:
                    row[x * 2] = static_cast<char>(v & 0xFF);
                    row[x * 2 + 1] = static_cast<char>(v >> 8);
                    break;
                case 24:
                    row[x * 3] = static_cast<char>(v & 0xFF);
                    row[x * 3 + 1] = static_cast<char>((v >> 8) & 0xFF);
                    row[x * 3 + 2] = static_cast<char>((v >> 16) & 0xFF);
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i)
                        row[x * 4 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
                    break;
            }
        }
        pixels += row;
    }
    const uint32_t masks_bytes = static_cast<uint32_t>(f.masks.size()) * 4;
    const uint32_t start =
        14 + f.header_size + masks_bytes + static_cast<uint32_t>(f.palette.size()) * 4 + f.gap;
    std::string out = "BM";
    bmp_put32(out, start + static_cast<uint32_t>(pixels.size()));
    bmp_put32(out, 0);
    bmp_put32(out, f.data_offset.value_or(start));
    bmp_put32(out, f.header_size);
    bmp_put32(out, static_cast<uint32_t>(f.width));
    bmp_put32(out, static_cast<uint32_t>(f.height));
    bmp_put16(out, 1);
    bmp_put16(out, static_cast<uint32_t>(f.bit_count));
    bmp_put32(out, f.compression);
    bmp_put32(out, static_cast<uint32_t>(pixels.size()));
    bmp_put32(out, 2835);
    bmp_put32(out, 2835);
    bmp_put32(out, f.colours_used.value_or(static_cast<uint32_t>(f.palette.size())));
    bmp_put32(out, 0);
    out.append(f.header_size - 40, '\0');
    for (uint32_t m : f.masks) bmp_put32(out, m);
    for (uint32_t c : f.palette) bmp_put32(out, c & 0xFFFFFF);
    out.append(f.gap, '\0');
    return out + pixels;
}

// A 24-bit picture from 0xRRGGBB values, rows from the top.
inline std::string write_bmp24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.pixels = rgb;
    return write_bmp(f);
}

// A 24-bit picture of one colour.
inline std::string write_solid_bmp24(int32_t width, int32_t height, uint32_t rgb) {
    return write_bmp24(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), rgb));
}

}  // namespace kaleid::test
