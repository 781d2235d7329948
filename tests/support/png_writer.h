// The tests' own PNG writer: 8-bit RGBA or RGB, every row unfiltered, the
// image data in stored deflate blocks, so no compressor is involved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid::test {

// Builds a PNG in memory: write_png lays the pixels out as raw rows, png_zlib_stored wraps them in
// a zlib stream, and png_chunk adds length and checksum to the header, the data and the end
// marker. The helpers share no state, so the order of the chunks rests on write_png alone.
inline uint32_t png_crc(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline void png_put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

inline void png_chunk(std::string& out, const std::string& type, const std::string& body) {
    png_put32(out, static_cast<uint32_t>(body.size()));
    // The CRC covers type and body but not the length, so the two are joined first.
    std::string typed = type + body;
    out += typed;
    png_put32(out, png_crc(typed));
}

inline std::string png_zlib_stored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t at = 0;
    // Runs at least once, so empty input still gives a final block. Lengths have 16 bits: 70000
    // bytes become blocks of 65535 and 4465, only the second flagged final.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        // The length's complement, low byte first like the length; inflate rejects a mismatch.
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, stored high byte first: the single byte 97 gives a = b =
    // 98, so 0x00620062.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    png_put32(z, b << 16 | a);
    return z;
}

// Pixels as 0xAARRGGBB, rows top-down; `alpha` false writes RGB and drops AA.
inline std::string write_png(int32_t width, int32_t height, const std::vector<uint32_t>& argb, bool alpha = true) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    png_put32(header, static_cast<uint32_t>(width));
    png_put32(header, static_cast<uint32_t>(height));
    header += std::string{'\x08', static_cast<char>(alpha ? 6 : 2), '\0', '\0', '\0'};
    png_chunk(out, "IHDR", header);
    std::string raw;
    for (int32_t y = 0; y < height; ++y) {
        // Filter type 0 starts each row.
        raw += '\0';
        for (int32_t x = 0; x < width; ++x) {
            // `argb` must hold at least width × height pixels; nothing checks it.
            uint32_t p = argb[static_cast<size_t>(y * width + x)];
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
            if (alpha) raw += static_cast<char>(p >> 24);
        }
    }
    png_chunk(out, "IDAT", png_zlib_stored(raw));
    png_chunk(out, "IEND", "");
    return out;
}

}  // namespace kaleid::test
