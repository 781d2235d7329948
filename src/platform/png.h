// PNG files of pictures in the engine's pixel layout: blue, green, red, rows
// bottom-up, `stride` bytes apart.
#pragma once

#include <cstdint>
#include <vector>

namespace kaleid {

// An 8-bit RGB PNG of the pixels; empty on failure.
std::vector<uint8_t> png_encode(const uint8_t* pixels, int32_t width, int32_t stride, int32_t height);

}  // namespace kaleid
