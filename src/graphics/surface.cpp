#include "graphics/surface.h"

#include <cstring>

namespace kaleid {

int32_t surface_stride(int32_t width) { return (width * 3 + 3) & ~3; }

void create_surface(Surface& surface, int32_t width, int32_t height) {
    surface.width = width;
    surface.height = height;
    surface.stride = surface_stride(width);
    surface.pixels.assign(static_cast<size_t>(surface.stride) * static_cast<size_t>(height), 0);
}

void fill_surface(Surface& surface, uint32_t rgb) {
    uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    for (int32_t y = 0; y < surface.height; ++y) {
        uint8_t* row = surface.pixels.data() + static_cast<size_t>(y) * surface.stride;
        for (int32_t x = 0; x < surface.width; ++x) {
            row[x * 3] = b;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = r;
        }
    }
}

uint8_t* surface_pixel(Surface& surface, int32_t x, int32_t y) {
    return surface.pixels.data() + static_cast<size_t>(surface.height - 1 - y) * surface.stride + x * 3;
}

PixelView surface_view(const Surface& surface) {
    return {surface.pixels.data(), surface.width, surface.height, surface.stride};
}

namespace {
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace

std::vector<uint8_t> encode_bmp(const Surface& surface) {
    std::vector<uint8_t> out;
    uint32_t image_size = static_cast<uint32_t>(surface.pixels.size());
    out.reserve(54 + image_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + image_size);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(surface.width));
    put32(out, static_cast<uint32_t>(surface.height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, image_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    out.insert(out.end(), surface.pixels.begin(), surface.pixels.end());
    return out;
}

}  // namespace kaleid
