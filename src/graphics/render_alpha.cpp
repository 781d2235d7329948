/*
 * Turns a pair of renders into one picture twice as wide, colour on the left and mask on the
 * right. The mask is built first for the whole picture, because the crop is measured on it; the
 * copy then reads both the black render and the mask at the same shifted position.
 */
#include "graphics/render_alpha.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kaleid {
namespace {

// One mask byte a pixel, rows from the top.
struct Mask {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> values;
    uint8_t at(int32_t x, int32_t y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Both surfaces must be 24-bit and of one size, since they are walked together at three bytes a
// pixel. Equal pixels give 0. Black 0,0,0 against white 255,255,255 gives 765 / 3 = 255, and
// 100,100,100 against 227,227,227 gives 127.
Mask make_mask(const Surface& black, const Surface& white) {
    Mask mask{black.width, black.height, {}};
    mask.values.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int32_t y = 0; y < mask.height; ++y) {
        const uint8_t* k = surface_pixel(black, 0, y);
        const uint8_t* h = surface_pixel(white, 0, y);
        for (int32_t x = 0; x < mask.width; ++x, k += 3, h += 3) {
            int32_t value = 0;
            if (std::memcmp(k, h, 3) != 0) {
                // A white render darker than the black one is no pair of
                // renders; such a pixel counts as opaque.
                value = ((h[0] + h[1] + h[2]) - (k[0] + k[1] + k[2])) / 3;
                value = std::clamp(value, 0, 255);
            }
            mask.values[static_cast<size_t>(y) * mask.width + x] = static_cast<uint8_t>(value);
        }
    }
    return mask;
}

bool column_clear(const Mask& mask, int32_t x) {
    for (int32_t y = 0; y < mask.height; ++y)
        if (mask.at(x, y) != 255) return false;
    return true;
}

bool row_clear(const Mask& mask, int32_t y) {
    for (int32_t x = 0; x < mask.width; ++x)
        if (mask.at(x, y) != 255) return false;
    return true;
}

}  // namespace

RenderAlphaResult alpha_from_renders(const Surface& black, const Surface& white, bool crop,
                                     Surface& out) {
    if (black.width != white.width || black.height != white.height || black.bit_count != 24 ||
        white.bit_count != 24)
        return RenderAlphaResult::SizesDiffer;
    const Mask mask = make_mask(black, white);
    int32_t side = 0, top = 0;
    if (crop) {
        // Both edges must be clear before either is cut, so the subject keeps its horizontal
        // centre. Stopping at half the width keeps the remaining width from going negative.
        while (side < mask.width / 2 && column_clear(mask, side) &&
               column_clear(mask, mask.width - 1 - side))
            ++side;
        while (top < mask.height && row_clear(mask, top)) ++top;
    }
    const int32_t width = mask.width - 2 * side, height = mask.height - top;
    if (width <= 0 || height <= 0 || !dib_create(out, 2 * width, height, 24))
        return RenderAlphaResult::FullyTransparent;
    // A 100 × 80 render with side 10 and top 5 gives 80 × 75 of colour in a bitmap 160 wide, with
    // the mask starting at column 80.
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(surface_pixel(out, 0, y), surface_pixel(black, side, top + y),
                    static_cast<size_t>(width) * 3);
        uint8_t* m = surface_pixel(out, width, y);
        for (int32_t x = 0; x < width; ++x, m += 3) m[0] = m[1] = m[2] = mask.at(side + x, top + y);
    }
    return RenderAlphaResult::Made;
}

}  // namespace kaleid
