/*
 * Shrinks a coverage box to a cell a third as wide and high, each output byte being the weighted
 * mean of its own 3 × 3 block.
 */
#include "graphics/coverage.h"

#include <cstddef>

namespace kaleid {

void reduce_coverage(const uint8_t* box, int32_t box_width, uint8_t* cell, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* r0 = box + static_cast<size_t>(3 * y) * box_width;
        const uint8_t* r1 = r0 + box_width;
        const uint8_t* r2 = r1 + box_width;
        uint8_t* out = cell + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            int32_t i = 3 * x;
            // The weights 1 2 1, 2 4 2, 1 2 1 total 16: a block of 255s sums to 4080, and 4080 >>
            // 4 is 255.
            uint32_t sum = r0[i] + 2u * r0[i + 1] + r0[i + 2] + 2u * r1[i] + 4u * r1[i + 1] + 2u * r1[i + 2] + r2[i] +
                           2u * r2[i + 1] + r2[i + 2];
            out[x] = static_cast<uint8_t>(sum >> 4);
        }
    }
}

}  // namespace kaleid
