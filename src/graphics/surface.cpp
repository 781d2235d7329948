/*
 * Owns the storage and geometry of pictures: sizing and allocating bitmaps, dropping them,
 * filling, copying, and working with rectangles and cells. New bitmaps are set up in
 * allocate_bitmap, which keeps size, stride, palette and pixels in step; dib_create checks the
 * limits before it, create_surface does not. Fills and copies reach memory through surface_pixel,
 * where a y counted from the top becomes a bottom-up row. Fill bounds exclude right and bottom,
 * whereas PixelRect bounds include them.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstring>

namespace kaleid {

int32_t surface_stride(int32_t width, int32_t bit_count) {
    // Bits round up to whole bytes, then bytes to a multiple of 4: 5 pixels of 24 bits are 15
    // bytes, stored as 16.
    return static_cast<int32_t>(((int64_t{width} * bit_count + 7) / 8 + 3) / 4 * 4);
}

bool surface_size_allowed(int64_t width, int64_t height, int32_t bit_count) {
    // Limiting the sides first keeps the products below far from overflowing.
    if (width <= 0 || height <= 0 || width > MaxSurfaceSide || height > MaxSurfaceSide)
        return false;
    int64_t stride = ((width * bit_count + 7) / 8 + 3) / 4 * 4;
    return stride * height <= MaxSurfaceBytes;
}

void surface_init(Surface& s) {
    s.name.clear();
    s.anim_start = 0;
    s.anim_direction = 1;
    s.premultiplied = false;
    s.mode = TransparencyMode::Copy;
    s.alpha = -1;
    s.cell = 0;
    s.cells = 1;
    s.cell_delay = 0;
    s.cell_delays.clear();
    s.anim_mode = AnimMode::Loop;
}

void surface_release_image(Surface& s) {
    s.width = s.height = s.bit_count = s.stride = s.palette_count = 0;
    s.palette.clear();
    s.pixels.clear();
    // clear() alone would keep the capacity; this asks for the memory back as well.
    s.pixels.shrink_to_fit();
    s.premultiplied = false;
    s.name.clear();
}

void surface_reset(Surface& s) {
    surface_release_image(s);
    surface_init(s);
}

void surface_free(Surface& s) {
    surface_reset(s);
}

bool surface_has_image(const Surface& s) {
    return !s.pixels.empty();
}

namespace {

// Takes its sizes unchecked, so callers must pass sides that are not negative. assign() zeroes
// reused storage too, so nothing of the old picture shows through.
void allocate_bitmap(Surface& s, int32_t width, int32_t height, int32_t bit_count) {
    s.width = width;
    s.height = height;
    s.bit_count = bit_count;
    s.stride = surface_stride(width, bit_count);
    s.palette_count = bit_count == 8 ? 256 : 0;
    s.palette.assign(static_cast<size_t>(s.palette_count) * 4, 0);
    s.pixels.assign(static_cast<size_t>(s.stride) * static_cast<size_t>(height), 0);
}

}  // namespace

// Success replaces only the bitmap fields; tag, premultiplication and drawing attributes survive,
// and render_string_sprite counts on that. Failure also clears the tag and premultiplication.
bool dib_create(Surface& s, int32_t width, int32_t height, int32_t bit_count) {
    if ((bit_count != 8 && bit_count != 24) || !surface_size_allowed(width, height, bit_count)) {
        surface_release_image(s);
        return false;
    }
    allocate_bitmap(s, width, height, bit_count);
    return true;
}

bool surface_create_blank(Surface& s, int32_t width, int32_t height, int32_t bit_count) {
    // Releasing first is what clears the old tag, which dib_create keeps when it succeeds.
    surface_release_image(s);
    return dib_create(s, width, height, bit_count);
}

void create_surface(Surface& s, int32_t width, int32_t height) {
    s.premultiplied = false;
    s.name.clear();
    // A negative side counts as 0, which leaves no pixels, so surface_has_image is then false.
    allocate_bitmap(s, std::max(width, 0), std::max(height, 0), 24);
}

namespace {

uint8_t nearest_palette_index(const Surface& s, uint32_t rgb) {
    int b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    int best = 0;
    // Above the largest possible distance, 3 × 255² = 195075, so the first entry is always taken;
    // on a tie the lower index wins.
    int best_distance = 1 << 30;
    for (int i = 0; i < s.palette_count; ++i) {
        const uint8_t* e = &s.palette[static_cast<size_t>(i) * 4];
        int distance = (e[0] - b) * (e[0] - b) + (e[1] - g) * (e[1] - g) + (e[2] - r) * (e[2] - r);
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

void fill_area(Surface& s, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
    // Clipping comes before any pixel address is formed, because surface_pixel does not check its
    // arguments.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, s.width);
    bottom = std::min(bottom, s.height);
    if (left >= right || top >= bottom || !surface_has_image(s)) return;
    if (s.bit_count == 8) {
        uint8_t index = nearest_palette_index(s, rgb);
        for (int32_t y = top; y < bottom; ++y)
            std::memset(surface_pixel(s, left, y), index, right - left);
        return;
    }
    uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    // Grey, black and white above all (every clear of the screen), are one
    // byte repeated: a row is one memset.
    if (b == g && g == r) {
        for (int32_t y = top; y < bottom; ++y)
            std::memset(surface_pixel(s, left, y), b, static_cast<size_t>(right - left) * 3);
        return;
    }
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* p = surface_pixel(s, left, y);
        for (int32_t x = left; x < right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

}  // namespace

void fill_surface(Surface& s, uint32_t rgb) {
    // Unlike surface_fill_rect, this leaves the tag in place.
    fill_area(s, 0, 0, s.width, s.height, rgb);
}

void surface_fill_rect(Surface& s, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       uint32_t rgb) {
    fill_area(s, left, top, right, bottom, rgb);
    s.name.clear();
}

uint8_t* surface_pixel(Surface& s, int32_t x, int32_t y) {
    // No bounds check. In a picture 4 rows high, y = 0 is stored row 3 and y = 3 is stored row 0.
    return s.pixels.data() + static_cast<size_t>(s.height - 1 - y) * s.stride +
           static_cast<size_t>(x) * (s.bit_count / 8);
}

const uint8_t* surface_pixel(const Surface& s, int32_t x, int32_t y) {
    // The cast is harmless: the other overload only computes an address and writes nothing.
    return surface_pixel(const_cast<Surface&>(s), x, y);
}

PixelView surface_view(const Surface& s) {
    // The view borrows the pixels, so it must not outlive them or a reallocation; its first stored
    // row is the bottom one.
    return {s.pixels.data(), s.width, s.height, s.stride};
}

int32_t cell_width(const Surface& s) {
    // Guards the division below. Three cells in a width of 384 are 128 each, or 64 drawn in mode
    // alpha.
    if (s.cells < 1) return 0;
    int32_t w = s.width / s.cells;
    return s.mode == TransparencyMode::Alpha ? w / 2 : w;
}

int32_t current_cell(Surface& s) {
    // The upper bound goes first: with no cells it yields -1, which the next line lifts to 0.
    if (s.cell >= s.cells) s.cell = s.cells - 1;
    if (s.cell < 0) s.cell = 0;
    return s.cell;
}

PixelRect intersect_rects(const PixelRect& a, const PixelRect& b) {
    // Rectangles that do not meet give right < left or bottom < top, which rect_empty recognises.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void subtract_rect(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out) {
    const PixelRect i = intersect_rects(a, b);
    if (rect_empty(a)) return;
    if (rect_empty(i)) {
        out.push_back(a);
        return;
    }
    // Bands above and below the overlap, then its left and right.
    const PixelRect parts[4] = {{a.left, a.top, a.right, i.top - 1},
                                {a.left, i.bottom + 1, a.right, a.bottom},
                                {a.left, i.top, i.left - 1, i.bottom},
                                {i.right + 1, i.top, a.right, i.bottom}};
    for (const PixelRect& part : parts)
        if (!rect_empty(part)) out.push_back(part);
}

void copy_surface_area(const Surface& from, Surface& to, PixelRect r, int32_t to_x, int32_t to_y) {
    int32_t dx = to_x - r.left, dy = to_y - r.top;
    // Both clips are done in source coordinates, so the target's limits are shifted back by the
    // offset: with dx = -10, columns left of 10 would land before the target's edge.
    r.left = std::max({r.left, 0, -dx});
    r.top = std::max({r.top, 0, -dy});
    r.right = std::min({r.right, from.width - 1, to.width - 1 - dx});
    r.bottom = std::min({r.bottom, from.height - 1, to.height - 1 - dy});
    if (rect_empty(r) || from.bit_count != 24 || to.bit_count != 24) return;
    size_t bytes = static_cast<size_t>(r.right - r.left + 1) * 3;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::memcpy(surface_pixel(to, r.left + dx, y + dy), surface_pixel(from, r.left, y), bytes);
}

}  // namespace kaleid
