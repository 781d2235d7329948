// The multiplication table every blend is defined by: T[i][j] = floor(i × j / 255).
#pragma once

#include <cstdint>

namespace kaleid {

struct BlendTable {
    uint8_t t[256][256];
};

// Filled on first use; the table is symmetric.
const BlendTable& blend_table();

// floor(x / 255) for 0 ≤ x ≤ 65025 (every product of two bytes) without a
// division, so T[i][j] == blend_divide(i * j).
inline uint32_t blend_divide(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// T[i][j] again, written for loops over bytes: a 16-bit x / 255 compiles to a
// multiply-high and a shift, two steps fewer in a vector than blend_divide,
// so such loops vectorise in 16-bit lanes; it is the same floor(x / 255).
inline uint8_t blend_lane_product(uint8_t i, uint8_t j) {
    return static_cast<uint8_t>(static_cast<uint16_t>(i * j) / 255);
}

// For a fixed g ≤ 254, T[x][g] is one 16-bit multiply-high, fit for vector
// lanes: (x × blend_scale_factor(g)) >> 16 == floor(x × g / 255) for every
// byte x. (T[x][255] is x.)
inline uint32_t blend_scale_factor(uint32_t g) {
    return 257 * g + 1;
}

}  // namespace kaleid
