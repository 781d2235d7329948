#include "text/text_layer.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "graphics/blend.h"
#include "graphics/blit.h"
#include "graphics/screen.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void multiply_background(Surface& target, const PixelRect& r, uint32_t rgb) {
    const BlendTable& t = blend_table();
    const uint8_t* blue = t.t[rgb & 0xFF];
    const uint8_t* green = t.t[(rgb >> 8) & 0xFF];
    const uint8_t* red = t.t[(rgb >> 16) & 0xFF];
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint8_t* p = surface_pixel(target, r.left, y);
        for (int32_t x = r.left; x <= r.right; ++x, p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

}  // namespace

void lay_text_over(const EngineState& state, Surface& target, const PixelRect& area) {
    const TextWindow& w = state.text_window;
    if (w.layer.width != target.width || w.layer.height != target.height) return;
    if (w.coverage.size() != static_cast<size_t>(w.layer.width) * static_cast<size_t>(w.layer.height)) return;
    PixelRect r = intersect(area, {0, 0, target.width - 1, target.height - 1});
    if (r.right < r.left || r.bottom < r.top) return;
    const BlendTable& t = blend_table();
    const int32_t width = target.width;
    // The live drawing darkens the pixel beside (or at the offset of) each
    // covered pixel before the next character lands, so the shadow comes first.
    int32_t sdx = 0, sdy = 0;
    bool shadow = w.shadow;
    if (shadow) {
        if (w.setup.shade_on) {
            sdx = w.setup.shade_dx;
            sdy = w.setup.shade_dy;
        } else {
            sdx = 1;
        }
    }
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint8_t* p = surface_pixel(target, r.left, y);
        const uint8_t* layer = surface_pixel(w.layer, r.left, y);
        const uint8_t* cov = w.coverage.data() + static_cast<size_t>(y) * width;
        int32_t sy = y - sdy;
        const uint8_t* shadow_row =
            shadow && sy >= 0 && sy < target.height ? w.coverage.data() + static_cast<size_t>(sy) * width : nullptr;
        for (int32_t x = r.left; x <= r.right; ++x, p += 3, layer += 3) {
            if (shadow_row) {
                int32_t sx = x - sdx;
                if (sx >= 0 && sx < width) {
                    const uint8_t* inv = t.t[255 - shadow_row[sx]];
                    p[0] = inv[p[0]];
                    p[1] = inv[p[1]];
                    p[2] = inv[p[2]];
                }
            }
            uint8_t c = cov[x];
            if (c == 0) continue;
            const uint8_t* inv = t.t[255 - c];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, inv[p[k]] + layer[k]));
        }
    }
}

void compose_text_window(EngineState& state, const PixelRect& area) {
    TextWindow& w = state.text_window;
    if (!w.window_in_scene || w.text_mode == 0) return;
    Surface& target = state.screen.compose;
    if (target.width <= 0 || target.height <= 0) return;
    PixelRect screen{0, 0, target.width - 1, target.height - 1};
    PixelRect window = intersect(window_rect_on_screen(state, 0), screen);
    PixelRect r = intersect(area, window);
    if (r.right >= r.left && r.bottom >= r.top) {
        if (w.window_color == -1) {
            if (surface_has_image(w.window_image)) {
                ClipRect clip = r;
                blit_surface(state, w.window_image, target, &clip, w.window_left, w.window_top);
            }
        } else if (w.window_color != 0xFFFFFF) {
            multiply_background(target, r, static_cast<uint32_t>(w.window_color));
        }
    }
    w.window_shown = true;
    if (w.text_hidden) return;
    // The text lies inside the window; its shadow may reach a little beyond.
    int32_t reach_x = w.setup.shade_on ? std::abs(w.setup.shade_dx) : 1;
    int32_t reach_y = w.setup.shade_on ? std::abs(w.setup.shade_dy) : 0;
    PixelRect text_area{window.left - reach_x, window.top - reach_y, window.right + reach_x,
                        window.bottom + reach_y};
    lay_text_over(state, target, intersect(area, text_area));
}

bool text_window_behind_sprites(const EngineState& state) { return state.text_window.setup.window_back; }

void hide_window_for_scene_change(EngineState& state, bool for_pictures) {
    if (for_pictures && state.text_window.erase_keeps_for_pictures) return;
    hide_window(state);
}

}  // namespace kaleid

namespace kaleid {

void reduce_coverage(const uint8_t* box, int32_t box_width, uint8_t* cell, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* r0 = box + static_cast<size_t>(3 * y) * box_width;
        const uint8_t* r1 = r0 + box_width;
        const uint8_t* r2 = r1 + box_width;
        uint8_t* out = cell + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            int32_t i = 3 * x;
            uint32_t sum = r0[i] + 2u * r0[i + 1] + r0[i + 2] + 2u * r1[i] + 4u * r1[i + 1] + 2u * r1[i + 2] + r2[i] +
                           2u * r2[i + 1] + r2[i + 2];
            out[x] = static_cast<uint8_t>(sum >> 4);
        }
    }
}

}  // namespace kaleid
