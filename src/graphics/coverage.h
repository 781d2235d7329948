// Characters are drawn at three times their size as 0/255 coverage and
// reduced: the reduction is the anti-aliasing, for typed text and string
// sprites alike.
#pragma once

#include <cstdint>

namespace kaleid {

// Reduces a box of 0/255 coverage at three times the cell to the cell: each
// pixel weighs its 3 × 3 block 1 2 1 / 2 4 2 / 1 2 1, divided by 16.
void reduce_coverage(const uint8_t* box, int32_t box_width, uint8_t* cell, int32_t width, int32_t height);

}  // namespace kaleid
