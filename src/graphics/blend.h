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

}  // namespace kaleid
