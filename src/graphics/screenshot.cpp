/*
 * Resizes a 24-bit picture by giving each destination pixel the average of the block of source
 * pixels it covers.
 */
#include "graphics/screenshot.h"

#include <algorithm>
#include <vector>

namespace kaleid {
namespace {

// The source span [first, last) that destination index i of n covers in m.
void span(int64_t i, int64_t n, int64_t m, int64_t& first, int64_t& last) {
    // Shrinking 10 pixels to 3 gives the spans 0–3, 3–6 and 6–10, without gaps or overlap. When
    // enlarging, the span would often be empty, so it is held to at least one pixel and source
    // pixels repeat.
    first = i * m / n;
    last = std::max(first + 1, (i + 1) * m / n);
}

}  // namespace

// The target is released first, so it holds no old picture after a failure, and it must not be the
// same surface as the source.
bool stretch_halftone(const Surface& from, Surface& to, int32_t width, int32_t height) {
    surface_release_image(to);
    if (width <= 0 || height <= 0 || !surface_size_allowed(width, height, 24)) return false;
    if (!surface_create_blank(to, width, height, 24)) return false;
    // An unusable source still counts as success and leaves the blank target.
    if (!surface_has_image(from) || from.bit_count != 24 || from.width <= 0 || from.height <= 0) return true;
    std::vector<int64_t> x0(static_cast<size_t>(width)), x1(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) span(x, width, from.width, x0[x], x1[x]);
    for (int32_t y = 0; y < height; ++y) {
        int64_t y0, y1;
        span(y, height, from.height, y0, y1);
        uint8_t* d = surface_pixel(to, 0, y);
        for (int32_t x = 0; x < width; ++x, d += 3) {
            uint64_t sum[3] = {0, 0, 0};
            for (int64_t sy = y0; sy < y1; ++sy) {
                const uint8_t* s = surface_pixel(from, static_cast<int32_t>(x0[x]), static_cast<int32_t>(sy));
                for (int64_t sx = x0[x]; sx < x1[x]; ++sx, s += 3)
                    for (int c = 0; c < 3; ++c) sum[c] += s[c];
            }
            // Never zero, because each span holds at least one pixel.
            const uint64_t count = static_cast<uint64_t>((x1[x] - x0[x]) * (y1 - y0));
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
    return true;
}

}  // namespace kaleid
