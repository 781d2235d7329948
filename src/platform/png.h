// PNG files of pictures in the engine's pixel layout: blue, green, red, rows
// bottom-up, `stride` bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kaleid {

// An 8-bit RGB PNG of the pixels; empty on failure.
std::vector<uint8_t> png_encode(const uint8_t* pixels, int32_t width, int32_t stride, int32_t height);

// A decoded PNG: every pixel as red, green, blue, alpha, rows top-down.
struct PngPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool has_alpha = false;  // an alpha channel or a transparent colour
    std::vector<uint8_t> rgba;
};

bool starts_as_png(const uint8_t* data, size_t size);
// Decodes any PNG (palette, grey, 16-bit, interlaced) to 8-bit RGBA. The
// size is checked by `size_allowed` before any pixel memory is taken;
// nullopt for a refused size, a damaged or truncated stream.
std::optional<PngPicture> png_decode(const uint8_t* data, size_t size,
                                     bool (*size_allowed)(int32_t width, int32_t height));

}  // namespace kaleid
