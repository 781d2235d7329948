// The arithmetic of one cross-fade frame, over a run of bytes.
#pragma once

#include <cstdint>

namespace kaleid {

// The levels of the even and the odd bytes of a row (counted from the row's
// start): a byte at level a becomes T[a][new] + T[255 − a][old].
struct FadeLevels {
    uint16_t even = 0, odd = 0;
};

// out[i] for begin ≤ i < end, from now[i] and before[i]; all three point at
// the start of the row.
void fade_bytes(uint8_t* out, const uint8_t* now, const uint8_t* before, int32_t begin,
                int32_t end, FadeLevels levels);

// One frame of the soft mask wipe at threshold t over `count` bytes, each
// with its own mask byte m: at e = t − m clamped to 0 … 255 it becomes
// T[e][now] + T[255 − e][before], written to both outputs. (At e = 0 that is
// the old byte, at 255 the new one.)
void soft_wipe_bytes(uint8_t* out, uint8_t* copy, const uint8_t* now, const uint8_t* before,
                     const uint8_t* mask, int32_t count, int32_t t);

}  // namespace kaleid
