// SPB pictures: the predictive coding of 24-bit pictures that archives use
// for BMP entries and that also exists as loose ".spb" files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

// Decodes an SPB stream into a new 24-bit bitmap in `out`; false when the
// data holds no picture.
bool spb_decode(const uint8_t* data, size_t size, Surface& out);

}  // namespace kaleid
