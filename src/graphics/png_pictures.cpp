#include "graphics/png_pictures.h"

#include <optional>

#include "platform/png.h"

namespace kaleid {
namespace {

// The size check is made for the doubled width a mask needs.
bool size_allowed_with_mask(int32_t width, int32_t height) {
    return surface_size_allowed(int64_t{width} * 2, height, 24);
}

bool size_allowed(int32_t width, int32_t height) { return surface_size_allowed(width, height, 24); }

void put_colour(uint8_t* d, const uint8_t* rgba) {
    d[0] = rgba[2];
    d[1] = rgba[1];
    d[2] = rgba[0];
}

// The mask weighs the picture below: white lets it through, black hides it.
void put_mask(uint8_t* d, const uint8_t* rgba) {
    const uint8_t m = static_cast<uint8_t>(255 - rgba[3]);
    d[0] = d[1] = d[2] = m;
}

void copy_plain(const PngPicture& p, Surface& out) {
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* s = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
        uint8_t* d = surface_pixel(out, 0, y);
        for (int32_t x = 0; x < p.width; ++x) put_colour(d + x * 3, s + x * 4);
    }
}

// Each cell becomes its colour followed by its mask; columns past the last
// whole cell keep only their colour, as they are never drawn.
void copy_with_mask(const PngPicture& p, Surface& out, int32_t cells) {
    const int32_t cw = p.width / cells;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* s = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
        uint8_t* d = surface_pixel(out, 0, y);
        for (int32_t x = 0; x < p.width; ++x) {
            const int32_t cell = cw > 0 ? x / cw : cells;
            if (cell >= cells) {
                put_colour(d + (p.width + x) * 3, s + x * 4);
                continue;
            }
            const int32_t at = cell * 2 * cw + (x - cell * cw);
            put_colour(d + at * 3, s + x * 4);
            put_mask(d + (at + cw) * 3, s + x * 4);
        }
    }
}

}  // namespace

bool starts_as_png(const std::vector<uint8_t>& bytes) { return starts_as_png(bytes.data(), bytes.size()); }

bool decode_png_picture(const std::vector<uint8_t>& bytes, Surface& out, bool with_mask, int32_t cells) {
    std::optional<PngPicture> p =
        png_decode(bytes.data(), bytes.size(), with_mask ? size_allowed_with_mask : size_allowed);
    if (!p) return false;
    const bool masked = with_mask && p->has_alpha;
    if (!dib_create(out, masked ? p->width * 2 : p->width, p->height, 24)) return false;
    if (masked)
        copy_with_mask(*p, out, cells < 1 ? 1 : cells);
    else
        copy_plain(*p, out);
    return true;
}

}  // namespace kaleid
