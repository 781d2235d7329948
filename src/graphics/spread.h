// One value per pixel under each of the three bytes of its pixel: per-pixel
// weights become per-byte weights, so that a blend is one loop over bytes.
#pragma once

#include <cstdint>

namespace kaleid {

// out[3 i] = out[3 i + 1] = out[3 i + 2] = v[i] for i < pixels.
void spread_to_bytes(const uint8_t* v, uint8_t* out, int32_t pixels);

}  // namespace kaleid
