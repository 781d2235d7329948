/*
 * Computes the byte products once, then lends callers the same table.
 */
#include "graphics/blend.h"

namespace kaleid {

namespace {

BlendTable make_blend_table() {
    BlendTable table;
    // Quotients peak at 255 × 255 / 255 = 255, so the cast loses nothing.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) table.t[i][j] = static_cast<uint8_t>(i * j / 255);
    return table;
}

}  // namespace

const BlendTable& blend_table() {
    static const BlendTable table = make_blend_table();
    return table;
}

}  // namespace kaleid
