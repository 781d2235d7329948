// Small pictures for the graphics tests, built and read pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace kaleid::test {

// A 24-bit picture from 0xRRGGBB values, rows from the top.
inline Surface picture(int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
    Surface s;
    create_surface(s, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v = rgb[static_cast<size_t>(y * w + x)];
            uint8_t* p = surface_pixel(s, x, y);
            p[0] = v & 0xFF;
            p[1] = (v >> 8) & 0xFF;
            p[2] = (v >> 16) & 0xFF;
        }
    return s;
}

inline Surface solid(int32_t w, int32_t h, uint32_t rgb) {
    return picture(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), rgb));
}

// The colour shown at (x, y) as 0xRRGGBB, through the palette of 8-bit pictures.
inline uint32_t rgb_at(const Surface& s, int32_t x, int32_t y) {
    const uint8_t* p = surface_pixel(s, x, y);
    if (s.bit_count == 8) p = &s.palette[static_cast<size_t>(p[0]) * 4];
    return p[0] | p[1] << 8 | p[2] << 16;
}

}  // namespace kaleid::test
