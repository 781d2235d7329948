// GIF pictures in the engine's pixel layout: blue, green, red, rows
// bottom-up, `stride` bytes apart. Only the first frame is a picture here;
// animation belongs to the engine's own cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kaleid {

struct GifSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The picture's size: its logical screen, or where the screen gives none,
// the extent of its first frame. nullopt when the data is no GIF with a
// frame; `error` then says why, in the decoder's words.
std::optional<GifSize> gif_size(const uint8_t* data, size_t size, std::string* error = nullptr);

// Draws the first frame at its place on a picture of gif_size's size, in
// `pixels` (height × stride bytes). Pixels outside the frame and transparent
// ones are left as they were. A frame larger than the picture, one without a
// palette, or a damaged or truncated stream is refused (false, with `error`).
bool gif_decode(const uint8_t* data, size_t size, uint8_t* pixels, int32_t width, int32_t stride,
                int32_t height, std::string* error = nullptr);

}  // namespace kaleid
