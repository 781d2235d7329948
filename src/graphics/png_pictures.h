// PNG files as pictures. A picture with transparency, loaded in mode alpha,
// gets its alpha channel as the mask half of each cell, so that it draws as
// the same picture given as a BMP with its mask would.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

bool starts_as_png(const std::vector<uint8_t>& bytes);

// Decodes into a new 24-bit bitmap; `with_mask` asks for the mask halves of
// `cells` cells. False, leaving no bitmap, for a file that does not decode or
// is larger than the engine's limits.
bool decode_png_picture(const std::vector<uint8_t>& bytes, Surface& out, bool with_mask, int32_t cells);

}  // namespace kaleid
