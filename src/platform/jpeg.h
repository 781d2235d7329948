// JPEG pictures in the engine's pixel layout: blue, green, red, rows
// bottom-up, `stride` bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kaleid {

struct JpegSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The picture's own size in pixels; nullopt when the data is no JPEG.
std::optional<JpegSize> jpeg_size(const uint8_t* data, size_t size);
// Decodes into `pixels` (height × stride bytes) at the picture's own size. A
// damaged stream decodes as far as it goes; false when nothing can be decoded.
bool jpeg_decode(const uint8_t* data, size_t size, uint8_t* pixels, int32_t width, int32_t stride,
                 int32_t height);
// A baseline JPEG of the pixels; empty on failure.
std::vector<uint8_t> jpeg_encode(const uint8_t* pixels, int32_t width, int32_t stride,
                                 int32_t height, int quality);

}  // namespace kaleid
