// A 24-bit picture in the layout of a Windows device-independent bitmap:
// bottom-up BGR rows, each padded to a multiple of 4 bytes. BMP files, plug-ins
// and several effects see this layout, so it is the real storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kaleid {

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // bytes per row
    std::vector<uint8_t> pixels;
};

int32_t surface_stride(int32_t width);
void create_surface(Surface& surface, int32_t width, int32_t height);
// Fills with one colour given as 0xRRGGBB.
void fill_surface(Surface& surface, uint32_t rgb);
// Pointer to the pixel at (x, y), y counted from the top of the picture.
uint8_t* surface_pixel(Surface& surface, int32_t x, int32_t y);
PixelView surface_view(const Surface& surface);

// A 24-bit BMP file of the surface, byte for byte its rows.
std::vector<uint8_t> encode_bmp(const Surface& surface);

}  // namespace kaleid
