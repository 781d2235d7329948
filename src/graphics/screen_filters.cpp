#include "graphics/screen_filters.h"

#include <algorithm>
#include <cstring>

#include "graphics/blend.h"

namespace kaleid {
namespace {

uint8_t byte_of(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

void negate(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
}

// What a pixel whose bytes add up to `sum` becomes, for every sum 0 … 765:
// the grey level tinted, with the negatives before and after folded in, so
// that the filters take one pass over the pixels.
struct TintTable {
    uint8_t bgr[766][4];
};

TintTable make_tint_table(const ScreenFilters& f) {
    const BlendTable& T = blend_table();
    const uint8_t tint[3] = {byte_of(f.monochrome_tint[2]), byte_of(f.monochrome_tint[1]),
                             byte_of(f.monochrome_tint[0])};
    TintTable table{};
    for (int64_t sum = 0; sum <= 765; ++sum) {
        // Negating each byte first turns their sum into 765 − sum.
        const int64_t s = f.negative_mode == NegativeBeforeTint ? 765 - sum : sum;
        const uint8_t grey = byte_of(s / 3);
        for (int c = 0; c < 3; ++c) {
            int64_t v = T.t[grey][tint[c]];
            if (f.negative_mode == NegativeAfterTint) v = 255 - v;
            table.bgr[sum][c] = byte_of(v);
        }
    }
    return table;
}

void tint_row(const TintTable& table, uint8_t* p, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i, p += 3) {
        const uint8_t* out = table.bgr[p[0] + p[1] + p[2]];
        p[0] = out[0];
        p[1] = out[1];
        p[2] = out[2];
    }
}

}  // namespace

bool filters_active(const ScreenFilters& f) {
    return f.monochrome_on || f.negative_mode == NegativeBeforeTint || f.negative_mode == NegativeAfterTint;
}

void apply_screen_filters(const ScreenFilters& f, Surface& target, const ClipRect& area) {
    if (!filters_active(f) || !surface_has_image(target) || target.bit_count != 24) return;
    const ClipRect r = intersect_rects(area, {0, 0, target.width - 1, target.height - 1});
    if (rect_empty(r)) return;
    const bool whole = r.left == 0 && r.top == 0 && r.right == target.width - 1 && r.bottom == target.height - 1;
    if (!f.monochrome_on) {
        // Only one of the two negatives is on.
        if (whole) return negate(target.pixels.data(), target.pixels.size());
        for (int32_t y = r.top; y <= r.bottom; ++y)
            negate(surface_pixel(target, r.left, y), static_cast<size_t>(r.right - r.left + 1) * 3);
        return;
    }
    const TintTable table = make_tint_table(f);
    if (whole && target.stride == target.width * 3)
        return tint_row(table, target.pixels.data(), int64_t{target.width} * target.height);
    for (int32_t y = r.top; y <= r.bottom; ++y) tint_row(table, surface_pixel(target, r.left, y), r.right - r.left + 1);
}

}  // namespace kaleid
