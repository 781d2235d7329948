// Bytes darkened in place by the table's products T(x, k) = floor(x × k / 255):
// by a colour, each channel by its own factor, as a tinted text window
// darkens what lies under it; and by a coverage per byte, as text and its
// shadow darken what they cover. Each has a plain byte loop, the definition
// its vector loop keeps to.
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

void scale_channels_plain(uint8_t* bytes, ptrdiff_t step, int32_t rows, int32_t pixels,
                          const ChannelFactors& k);

// bytes[i] = T(bytes[i], 255 − coverage[i]) for i < n.
void scale_uncovered(uint8_t* bytes, const uint8_t* coverage, int32_t n);
void scale_uncovered_plain(uint8_t* bytes, const uint8_t* coverage, int32_t n);

// bytes[i] = min(255, T(bytes[i], 255 − coverage[i]) + add[i]) for i < n.
void scale_uncovered_and_add(uint8_t* bytes, const uint8_t* coverage, const uint8_t* add,
                             int32_t n);
void scale_uncovered_and_add_plain(uint8_t* bytes, const uint8_t* coverage, const uint8_t* add,
                                   int32_t n);

}  // namespace kaleid
