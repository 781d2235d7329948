// SPB, the lossless picture coding of archive entries (method 1) and of .spb
// files: width and height, then the blue, green and red planes, each a first
// value and groups of four deltas along a serpentine path through the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

// Decodes into a new 24-bit surface. False, with `out` emptied, when the data
// is too short to hold even the most compact coding of the picture it
// declares (or declares no pixels at all). Data that ends early otherwise
// leaves the pixels it never reached at zero.
bool spb_decode(const uint8_t* data, size_t size, Surface& out);

// The smallest stream spb_decode turns back into this picture; width and
// height must be 1 … 65535.
std::vector<uint8_t> spb_encode(const Surface& picture);

}  // namespace kaleid
