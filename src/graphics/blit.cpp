#include "graphics/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/alpha_blend.h"
#include "graphics/blend.h"
#include "graphics/floor.h"

namespace kaleid {

namespace {

// The product of two bytes divided by 255, both ways.
struct TableProduct {
    const BlendTable* table = &blend_table();
    uint8_t operator()(uint8_t i, uint8_t j) const { return table->t[i][j]; }
};
// blend_lane_product: loops over bytes vectorise in 16-bit lanes.
struct ArithmeticProduct {
    uint8_t operator()(uint8_t i, uint8_t j) const { return blend_lane_product(i, j); }
};

// The rows a plain blit touches. Rows are stored bottom-up, so moving one row
// down the picture moves one stride back in memory.
struct BlitArea {
    const uint8_t* src = nullptr;  // first drawn source pixel of the top drawn row
    uint8_t* dst = nullptr;
    int32_t src_stride = 0;
    int32_t dst_stride = 0;
    int32_t w = 0, h = 0;
    int32_t mask_offset = 0;  // bytes from a colour pixel to its mask pixel
    const uint8_t* under = nullptr;  // where an alpha blend reads dst's bytes (AlphaRows::under)
};

// Runs op(source row, destination row) over every drawn row; each mode's
// pixel loop lives in its op, so the compiler keeps one tight loop per case.
template <class RowOp>
void for_each_row(const BlitArea& a, RowOp op) {
    for (int32_t r = 0; r < a.h; ++r)
        op(a.src - static_cast<ptrdiff_t>(r) * a.src_stride,
           a.dst - static_cast<ptrdiff_t>(r) * a.dst_stride);
}

// Calls span(k, count) over 0 … n in spans of a fixed size, then the rest. A
// loop of a known trip count vectorises even at -O2, where GCC only takes
// loops that need no remainder handling. The pixel loops take their pointers
// as __restrict parameters: captured in a lambda they lose it, and the loop
// then needs an aliasing check that -O2 does not make.
template <class Span>
inline void for_each_span(int32_t n, Span span) {
    constexpr int32_t Size = 64;
    int32_t k = 0;
    for (; k + Size <= n; k += Size) span(k, Size);
    if (k < n) span(k, n - k);
}

// The weight is the mask; under a global alpha (not premultiplied) it is the
// opacity the mask gives at that alpha. The arithmetic products go through
// the fastest kernel the processor runs, the table ones through the plain loop.
template <class Product>
void blit_alpha(const BlitArea& a, int32_t alpha, bool premultiplied, const Product& T) {
    AlphaRows rows;
    rows.colour = a.src;
    rows.mask = a.src + a.mask_offset;
    rows.dst = a.dst;
    rows.under = a.under;
    rows.src_step = -static_cast<ptrdiff_t>(a.src_stride);
    rows.dst_step = -static_cast<ptrdiff_t>(a.dst_stride);
    rows.width = a.w;
    rows.height = a.h;
    const AlphaRule rule = alpha_rule(alpha, premultiplied);
    const uint8_t global = static_cast<uint8_t>(alpha < 0 ? 0 : alpha);
    if constexpr (std::is_same_v<Product, ArithmeticProduct>) {
        blend_alpha_rows(rows, rule, global, fastest_alpha_kernel());
    } else {
        bring_under(rows);
        blend_alpha_rows_plain(rows, rule, global, T);
    }
}

// Mode copy under a global alpha.
template <class Product>
inline void fade_span(const uint8_t* __restrict s, uint8_t* __restrict d, int32_t count,
                      uint8_t level, uint8_t rest, const Product& T) {
    for (int32_t k = 0; k < count; ++k) d[k] = static_cast<uint8_t>(T(s[k], level) + T(d[k], rest));
}

// Copy and the three key modes share their loops: a key of -1 skips nothing.
template <class Product>
void blit_24(const BlitArea& a, int32_t alpha, int32_t key, const Product& T) {
    const int32_t w = a.w;
    auto is_key = [key](const uint8_t* s) { return (s[0] | s[1] << 8 | s[2] << 16) == key; };
    if (alpha < 0 && key < 0) {
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            std::memcpy(d, s, static_cast<size_t>(w) * 3);
        });
    } else if (key < 0) {
        const uint8_t level = static_cast<uint8_t>(alpha), rest = static_cast<uint8_t>(255 - level);
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            for_each_span(w * 3, [&](int32_t k, int32_t count) {
                fade_span(s + k, d + k, count, level, rest, T);
            });
        });
    } else if (alpha < 0) {
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            for (int32_t i = 0; i < w; ++i, s += 3, d += 3)
                if (!is_key(s)) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
        });
    } else {
        const uint8_t level = static_cast<uint8_t>(alpha), rest = static_cast<uint8_t>(255 - level);
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            for (int32_t i = 0; i < w; ++i, s += 3, d += 3)
                if (!is_key(s))
                    for (int c = 0; c < 3; ++c)
                        d[c] = static_cast<uint8_t>(T(s[c], level) +
                                                    T(d[c], rest));
        });
    }
}

template <class Product>
void blit_8(const BlitArea& a, const uint8_t* palette, int32_t alpha, int32_t key,
            const Product& T) {
    const int32_t w = a.w;
    if (alpha < 0) {
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            for (int32_t i = 0; i < w; ++i, d += 3)
                if (s[i] != key) std::memcpy(d, palette + s[i] * 4, 3);
        });
    } else {
        const uint8_t level = static_cast<uint8_t>(alpha), rest = static_cast<uint8_t>(255 - level);
        for_each_row(a, [&](const uint8_t* s, uint8_t* d) {
            for (int32_t i = 0; i < w; ++i, d += 3) {
                if (s[i] == key) continue;
                const uint8_t* colour = palette + s[i] * 4;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(T(colour[c], level) +
                                                T(d[c], rest));
            }
        });
    }
}

// The colour (24-bit, as 0xRRGGBB) or index (8-bit) that a key mode skips;
// -1 for copy. The corners are those of the whole picture.
int32_t plain_blit_key(const Surface& src) {
    const bool indexed = src.bit_count == 8;
    auto key_at = [&](int32_t x) {
        const uint8_t* p = surface_pixel(src, x, 0);
        return indexed ? int32_t{p[0]} : int32_t{p[0] | p[1] << 8 | p[2] << 16};
    };
    switch (src.mode) {
        case TransparencyMode::LeftUp:
            return key_at(0);
        case TransparencyMode::RightUp:
            return key_at(src.width - 1);
        case TransparencyMode::ColorKey:
            if (indexed) return src.key_index;
            return (src.key_blue & 0xFF) | (src.key_green & 0xFF) << 8 | (src.key_red & 0xFF) << 16;
        default:
            return -1;
    }
}

template <class Product>
void blit_area(Surface& src, const BlitArea& a, int32_t alpha, const Product& T) {
    if (src.mode == TransparencyMode::Alpha) {
        if (src.bit_count == 24) blit_alpha(a, alpha, src.premultiplied, T);
        return;
    }
    if (src.mode != TransparencyMode::Copy && src.mode != TransparencyMode::LeftUp &&
        src.mode != TransparencyMode::RightUp && src.mode != TransparencyMode::ColorKey)
        return;
    int32_t key = plain_blit_key(src);
    if (src.bit_count == 24)
        blit_24(a, alpha, key, T);
    else
        blit_8(a, src.palette.data(), alpha, key, T);
}

// Where a blit lands: the clip kept within the screen and the destination,
// and the part of the current cell drawn within it.
struct Placement {
    ClipRect clip;
    int64_t sx = 0, skip_rows = 0, dx = 0, dy = 0, w = 0, h = 0;
    bool drawn() const { return w > 0 && h > 0; }
};

Placement place(int32_t screen_width, int32_t screen_height, Surface& src, const Surface& dst,
                const ClipRect* clip, int32_t x, int32_t y) {
    Placement p;
    ClipRect& c = p.clip;
    c = clip ? *clip : ClipRect{0, 0, dst.width - 1, dst.height - 1};
    // Within the screen, and within the destination too: a clip that reaches
    // past a smaller destination must not write outside it.
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min({c.right, screen_width - 1, dst.width - 1});
    c.bottom = std::min({c.bottom, screen_height - 1, dst.height - 1});

    const int32_t cell = current_cell(src);
    p.w = cell_width(src), p.h = src.height;
    p.sx = int64_t{cell} * (src.width / src.cells);
    p.dx = x, p.dy = y;
    if (p.dx < c.left) {
        p.sx += c.left - p.dx;
        p.w -= c.left - p.dx;
        p.dx = c.left;
    }
    if (p.dy < c.top) {
        p.skip_rows = c.top - p.dy;
        p.h -= c.top - p.dy;
        p.dy = c.top;
    }
    if (p.dx + p.w - 1 > c.right) p.w = c.right - p.dx + 1;
    if (p.dy + p.h - 1 > c.bottom) p.h = c.bottom - p.dy + 1;
    return p;
}

bool can_draw(const Surface& src, const Surface& dst) {
    return surface_has_image(src) && surface_has_image(dst) && dst.bit_count == 24 &&
           (src.bit_count == 24 || src.bit_count == 8) && src.cells >= 1;
}

// `under`, if given, is where an alpha blend reads the destination's bytes.
void draw_placed(Surface& src, Surface& dst, const Placement& p, const uint8_t* under, BlendMethod method) {
    const int32_t src_bytes = src.bit_count / 8;
    BlitArea a;
    a.src = surface_pixel(src, static_cast<int32_t>(p.sx), static_cast<int32_t>(p.skip_rows));
    a.dst = surface_pixel(dst, static_cast<int32_t>(p.dx), static_cast<int32_t>(p.dy));
    a.src_stride = src.stride;
    a.dst_stride = dst.stride;
    a.w = static_cast<int32_t>(p.w);
    a.h = static_cast<int32_t>(p.h);
    a.mask_offset = cell_width(src) * src_bytes;
    a.under = under;
    // -1 is "no global alpha"; anything else outside 0–255 is brought into it.
    const int32_t alpha = src.alpha == -1 ? -1 : std::clamp(src.alpha, 0, 255);
    if (method == BlendMethod::Table)
        blit_area(src, a, alpha, TableProduct{});
    else
        blit_area(src, a, alpha, ArithmeticProduct{});
}

}  // namespace

void blit_surface_sized(int32_t screen_width, int32_t screen_height, Surface& src, Surface& dst,
                        const ClipRect* clip, int32_t x, int32_t y, BlendMethod method) {
    if (&src == &dst) {  // onto itself: read from a copy, the loops take the two apart
        Surface copy = src;
        blit_surface_sized(screen_width, screen_height, copy, dst, clip, x, y, method);
        dst.cell = copy.cell;
        return;
    }
    if (!can_draw(src, dst)) return;
    const Placement p = place(screen_width, screen_height, src, dst, clip, x, y);
    if (p.drawn()) draw_placed(src, dst, p, nullptr, method);
}

void blit_surface_over(const GraphicsFloor& state, Surface& src, const Surface& under, Surface& dst,
                       const ClipRect* clip, int32_t x, int32_t y) {
    const int32_t sw = state.script.screen_width, sh = state.script.screen_height;
    if (!surface_has_image(dst) || dst.bit_count != 24) return;
    const bool direct = can_draw(src, dst) && &src != &dst && &under != &dst && src.mode == TransparencyMode::Alpha &&
                        src.bit_count == 24 && under.bit_count == 24 && under.width == dst.width &&
                        under.height == dst.height && under.stride == dst.stride && surface_has_image(under);
    const Placement p = place(sw, sh, src, dst, clip, x, y);
    const ClipRect& c = p.clip;
    if (!direct || !p.drawn()) {
        copy_surface_area(under, dst, c, c.left, c.top);
        blit_surface(state, src, dst, clip, x, y);
        return;
    }
    // The copy around the picture, then the picture blended from `under`.
    const ClipRect drawn{static_cast<int32_t>(p.dx), static_cast<int32_t>(p.dy), static_cast<int32_t>(p.dx + p.w - 1),
                         static_cast<int32_t>(p.dy + p.h - 1)};
    std::vector<ClipRect> around;
    subtract_rect(c, drawn, around);
    for (const ClipRect& r : around) copy_surface_area(under, dst, r, r.left, r.top);
    draw_placed(src, dst, p, surface_pixel(under, drawn.left, drawn.top), BlendMethod::Arithmetic);
}

void blit_sprite_picture(const GraphicsFloor& state, Surface& src, Surface& dst, const ClipRect* clip, int32_t x,
                         int32_t y) {
    const bool faded = src.premultiplied && src.mode == TransparencyMode::Alpha && src.bit_count == 24 &&
                       src.alpha >= 0 && src.alpha < 255;
    if (!faded || &src == &dst || !can_draw(src, dst)) return blit_surface(state, src, dst, clip, x, y);
    const Placement p = place(state.script.screen_width, state.script.screen_height, src, dst, clip, x, y);
    if (!p.drawn()) return;
    // The coverage fades with the colour: the destination keeps 255 − T[255 − m][a].
    const BlendTable& t = blend_table();
    const auto a = static_cast<uint8_t>(src.alpha);
    const int32_t mask_offset = 3 * cell_width(src);
    for (int64_t r = 0; r < p.h; ++r) {
        const uint8_t* s = surface_pixel(src, static_cast<int32_t>(p.sx), static_cast<int32_t>(p.skip_rows + r));
        uint8_t* d = surface_pixel(dst, static_cast<int32_t>(p.dx), static_cast<int32_t>(p.dy + r));
        for (int64_t i = 0; i < p.w; ++i, s += 3, d += 3) {
            const uint8_t keep = static_cast<uint8_t>(255 - t.t[255 - s[mask_offset]][a]);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255, t.t[d[c]][keep] + t.t[s[c]][a]));
        }
    }
}

void blit_surface(const GraphicsFloor& state, Surface& src, Surface& dst, const ClipRect* clip,
                  int32_t x, int32_t y) {
    // The arithmetic products equal the table's and vectorise (see the blit bench).
    blit_surface_sized(state.script.screen_width, state.script.screen_height, src, dst, clip, x, y,
                       BlendMethod::Arithmetic);
}

namespace {

// What a transformed blit takes from one source pixel: the colour it writes,
// or none for a key pixel; in mode alpha the source colour and its opacity,
// which each destination pixel is blended with for itself.
struct Sample {
    bool skip = false;
    uint8_t bgr[3] = {0, 0, 0};
    uint8_t opacity = 0;
};

}  // namespace

void blit_surface_transformed(Surface& src, Surface& dst, int32_t cx, int32_t cy, int32_t scale_x,
                              int32_t scale_y, int32_t angle) {
    if (&src == &dst) {
        Surface copy = src;
        blit_surface_transformed(copy, dst, cx, cy, scale_x, scale_y, angle);
        dst.cell = copy.cell;
        return;
    }
    if (!surface_has_image(src) || !surface_has_image(dst) || dst.bit_count != 24) return;
    if (src.bit_count != 24 && src.bit_count != 8) return;
    if (src.cells < 1 || scale_x == 0 || scale_y == 0) return;
    const bool indexed = src.bit_count == 8;
    if (indexed && src.mode == TransparencyMode::Alpha) return;
    const BlendTable& T = blend_table();

    const int32_t cell = current_cell(src);
    const int64_t w = cell_width(src), h = src.height;
    if (w <= 0) return;
    const int32_t cell_x = cell * (src.width / src.cells);
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(src.alpha, 0, 255));

    const double theta = -(angle % 360) * 0.017453292519943278;
    const double cos_t = std::cos(theta), sin_t = std::sin(theta);
    const double m11 = scale_x == 100 ? cos_t : cos_t * 100 / scale_x;
    const double m12 = scale_x == 100 ? sin_t : sin_t * 100 / scale_x;
    const double m21 = scale_y == 100 ? -sin_t : -sin_t * 100 / scale_y;
    const double m22 = scale_y == 100 ? cos_t : cos_t * 100 / scale_y;
    // Steps and positions in 64 bits: extreme scales must not overflow them.
    const int64_t du_x = static_cast<int64_t>(m11 * 65536),
                  du_y = static_cast<int64_t>(m12 * 65536);
    const int64_t dv_x = static_cast<int64_t>(m21 * 65536),
                  dv_y = static_cast<int64_t>(m22 * 65536);

    const double hs = static_cast<double>(h * scale_y) * 0.01,
                 ws = static_cast<double>(w * scale_x) * 0.01;
    const int64_t radius = static_cast<int64_t>(std::sqrt(hs * hs + ws * ws) * 0.5);
    const int64_t x0 = std::max<int64_t>(0, cx - radius), y0 = std::max<int64_t>(0, cy - radius);
    const int64_t x1 = std::min<int64_t>(cx + radius, cell_width(dst)),
                  y1 = std::min<int64_t>(cy + radius, dst.height);
    if (x0 >= x1 || y0 >= y1) return;

    int64_t u_row = static_cast<int64_t>((w / 2 + (x0 - cx) * m11 + (y0 - cy) * m12) * 65536);
    int64_t v_row = static_cast<int64_t>((h / 2 + (x0 - cx) * m21 + (y0 - cy) * m22) * 65536);
    const int64_t u_end = w << 16, v_end = h << 16;

    int32_t key = -1;
    if (src.mode == TransparencyMode::LeftUp || src.mode == TransparencyMode::RightUp) {
        const uint8_t* p = surface_pixel(
            src,
            src.mode == TransparencyMode::LeftUp ? cell_x : cell_x + static_cast<int32_t>(w) - 1,
            0);
        key = indexed ? p[0] : (p[0] | p[1] << 8 | p[2] << 16);
    } else if (src.mode == TransparencyMode::ColorKey) {
        key = indexed ? src.key_index
                      : ((src.key_blue & 0xFF) | (src.key_green & 0xFF) << 8 |
                         (src.key_red & 0xFF) << 16);
    } else if (src.mode != TransparencyMode::Copy && src.mode != TransparencyMode::Alpha) {
        return;
    }

    // The last source pixel sampled and what it gave; a neighbour that samples
    // it again reuses the sample, and in mode alpha blends it over its own
    // pixel, so that a picture that is not flat shows through correctly.
    const bool blended = src.mode == TransparencyMode::Alpha;
    int64_t last_u = -1, last_v = -1;
    Sample last;
    for (int64_t y = y0; y < y1; ++y, u_row += du_y, v_row += dv_y) {
        int64_t u = u_row, v = v_row;
        uint8_t* d = surface_pixel(dst, static_cast<int32_t>(x0), static_cast<int32_t>(y));
        for (int64_t x = x0; x < x1; ++x, u += du_x, v += dv_x, d += 3) {
            if (u < 0 || u >= u_end || v < 0 || v >= v_end) continue;
            const int64_t su = u >> 16, sv = v >> 16;
            if (su != last_u || sv != last_v) {
                last_u = su;
                last_v = sv;
                const uint8_t* s =
                    surface_pixel(src, cell_x + static_cast<int32_t>(su), static_cast<int32_t>(sv));
                if (blended) {
                    last.opacity = T.t[255 - s[w * 3]][alpha];
                    for (int c = 0; c < 3; ++c) last.bgr[c] = s[c];
                    last.skip = false;
                } else {
                    int32_t value = indexed ? s[0] : (s[0] | s[1] << 8 | s[2] << 16);
                    last.skip = value == key;
                    const uint8_t* colour =
                        indexed ? &src.palette[static_cast<size_t>(s[0]) * 4] : s;
                    for (int c = 0; c < 3; ++c) last.bgr[c] = T.t[alpha][colour[c]];
                }
            }
            if (blended) {
                const uint8_t o = last.opacity;
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(T.t[o][last.bgr[c]] + T.t[255 - o][d[c]]);
            } else if (!last.skip) {
                d[0] = last.bgr[0];
                d[1] = last.bgr[1];
                d[2] = last.bgr[2];
            }
        }
    }
}

}  // namespace kaleid
