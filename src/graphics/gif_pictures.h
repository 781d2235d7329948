// GIF files as pictures: the first frame on a black picture of the file's
// screen size, within the size limits every decoder keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

bool starts_as_gif(const std::vector<uint8_t>& bytes);

// Decodes into a new 24-bit bitmap; transparent pixels stay black. False,
// leaving no bitmap, for a file that does not decode (`error` says why).
bool decode_gif_picture(const std::vector<uint8_t>& bytes, Surface& out,
                        std::string* error = nullptr);

}  // namespace kaleid
