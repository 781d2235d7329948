/*
 * Recolours one key colour in a 24-bit picture, blending between two colours over the rows that
 * hold the key. It finds the highest and lowest keyed rows, then paints between them. Pixels are
 * stored blue, green, red, the gradation's colours red, green, blue.
 */
#include "graphics/gradation.h"

#include "graphics/surface.h"

namespace kaleid {
namespace {

bool is_key(const uint8_t* p, const Gradation& g) {
    return p[0] == g.key[2] && p[1] == g.key[1] && p[2] == g.key[0];
}

bool row_has_key(const Surface& s, int32_t y, int32_t w, const Gradation& g) {
    const uint8_t* p = surface_pixel(s, 0, y);
    for (int32_t x = 0; x < w; ++x, p += 3)
        if (is_key(p, g)) return true;
    return false;
}

}  // namespace

bool paint_gradation(Surface& s, const Gradation& g) {
    if (!surface_has_image(s) || s.bit_count != 24) return false;
    const int32_t w = cell_width(s);
    int32_t top = 0;
    while (top < s.height && !row_has_key(s, top, w, g)) ++top;
    if (top == s.height) return false;
    // Row top holds the key, so this search ends there at the latest.
    int32_t bottom = s.height - 1;
    while (!row_has_key(s, bottom, w, g)) --bottom;
    const int32_t span = bottom - top;
    // The mask half lies beside the colour half only in mode alpha.
    const bool masked = s.mode == TransparencyMode::Alpha && 2 * w <= s.width;
    for (int32_t k = 0; k <= span; ++k) {
        uint8_t colour[3];  // blue, green, red
        for (int c = 0; c < 3; ++c) {
            const int32_t from = g.top[2 - c], to = g.bottom[2 - c];
            // With span 4, from 255 and to 0, row k = 1 gets (3 × 255 + 0) / 4 = 191. A single
            // keyed row has span 0 and must skip the division.
            colour[c] = static_cast<uint8_t>(span == 0 ? from : ((span - k) * from + k * to) / span);
        }
        uint8_t* p = surface_pixel(s, 0, top + k);
        for (int32_t x = 0; x < w; ++x, p += 3) {
            if (!is_key(p, g)) continue;
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
            if (masked) p[3 * w] = p[3 * w + 1] = p[3 * w + 2] = g.alpha;
        }
    }
    return true;
}

}  // namespace kaleid
