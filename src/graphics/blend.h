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

// For a fixed g ≤ 254, T[x][g] is one 16-bit multiply-high, fit for vector
// lanes: (x × blend_scale_factor(g)) >> 16 == floor(x × g / 255) for every
// byte x. (T[x][255] is x.)
inline uint32_t blend_scale_factor(uint32_t g) {
    return 257 * g + 1;
}

}  // namespace kaleid
