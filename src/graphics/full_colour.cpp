/*
 * Makes a new 24-bit surface of the same size and fills it row by row, leaving the source
 * untouched.
 */
#include "graphics/full_colour.h"

#include <cstring>

namespace kaleid {

Surface picture_as_24bit(const Surface& picture) {
    Surface copy;
    if (!surface_has_image(picture) || !dib_create(copy, picture.width, picture.height, 24))
        return copy;
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* s = surface_pixel(picture, 0, y);
        uint8_t* d = surface_pixel(copy, 0, y);
        if (picture.bit_count == 24) {
            std::memcpy(d, s, static_cast<size_t>(picture.width) * 3);
            continue;
        }
        // A palette entry takes four bytes, of which the first three are the pixel; index 2 starts
        // at byte 8.
        for (int32_t x = 0; x < picture.width; ++x)
            std::memcpy(d + x * 3, &picture.palette[static_cast<size_t>(s[x]) * 4], 3);
    }
    return copy;
}

}  // namespace kaleid
