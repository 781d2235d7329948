// A colour laid over pixels by multiplication: each byte x of a row of
// pixels becomes T(x, k) for the factor k of its channel, as a tinted text
// window darkens what lies under it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kaleid {

// The factors in the bytes' order within a pixel (blue, green, red).
using ChannelFactors = std::array<uint8_t, 3>;

// Rows of `pixels` pixels, the first at `bytes` and each `step` bytes after
// the one before: byte i of a row becomes T(byte, k[i % 3]).
void scale_channels(uint8_t* bytes, ptrdiff_t step, int32_t rows, int32_t pixels,
                    const ChannelFactors& k);

// The byte loop without vectors, the definition the fast loop keeps to.
void scale_channels_plain(uint8_t* bytes, ptrdiff_t step, int32_t rows, int32_t pixels,
                          const ChannelFactors& k);

}  // namespace kaleid
