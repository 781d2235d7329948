#include "text/text_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/blit.h"
#include "graphics/images.h"
#include "graphics/byte_products.h"
#include "graphics/screen.h"
#include "graphics/spread.h"
#include "text/floor.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

// Whole words at a time, without an early exit, so that the loop vectorises:
// most rows of a text window are blank and are read to their end anyway.
bool any_set(const uint8_t* bytes, int32_t n) {
    uint64_t seen = 0;
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + k, 8);
        seen |= word;
    }
    for (; k < n; ++k) seen |= bytes[k];
    return seen != 0;
}

void multiply_background(Surface& target, const PixelRect& r, uint32_t rgb) {
    const ChannelFactors k{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
    // Rows run bottom-up in memory.
    scale_channels(surface_pixel(target, r.left, r.top), -static_cast<ptrdiff_t>(target.stride), r.bottom - r.top + 1,
                   r.right - r.left + 1, k);
}

}  // namespace

// Per row, the shadow darkens every pixel whose neighbour at the shadow's
// offset is covered, then the text lands: each pixel sees the same two steps
// in the same order as when the characters were drawn one by one, so the
// row can take each step whole. A pixel's layer is its ink times its
// coverage, so where nothing is covered it is 0 and adding it changes
// nothing. Rows without text or shadow are passed over.
void lay_text_over(const TextFloor& state, Surface& target, const PixelRect& area) {
    const TextWindow& w = state.text_window;
    if (w.layer.width != target.width || w.layer.height != target.height) return;
    if (w.coverage.size() != static_cast<size_t>(w.layer.width) * static_cast<size_t>(w.layer.height)) return;
    PixelRect r = intersect_rects(area, {0, 0, target.width - 1, target.height - 1});
    if (rect_empty(r)) return;
    const int32_t width = target.width;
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
    const int32_t pixels = r.right - r.left + 1;
    // The columns whose shadow source lies on the screen.
    const int32_t shadow_left = std::max(r.left, sdx), shadow_right = std::min(r.right, width - 1 + sdx);
    std::vector<uint8_t> weights(static_cast<size_t>(pixels) * 3);
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint8_t* p = surface_pixel(target, r.left, y);
        const uint8_t* cov = w.coverage.data() + static_cast<size_t>(y) * width;
        const int32_t sy = y - sdy;
        const uint8_t* shadow_row =
            shadow && sy >= 0 && sy < target.height ? w.coverage.data() + static_cast<size_t>(sy) * width : nullptr;
        if (shadow_row && shadow_left <= shadow_right &&
            any_set(shadow_row + shadow_left - sdx, shadow_right - shadow_left + 1)) {
            // Columns whose source lies off the screen keep their pixel.
            std::fill(weights.begin(), weights.end(), uint8_t{0});
            spread_to_bytes(shadow_row + shadow_left - sdx, &weights[static_cast<size_t>(shadow_left - r.left) * 3],
                            shadow_right - shadow_left + 1);
            scale_uncovered(p, weights.data(), pixels * 3);
        }
        if (any_set(cov + r.left, pixels)) {
            spread_to_bytes(cov + r.left, weights.data(), pixels);
            scale_uncovered_and_add(p, weights.data(), surface_pixel(w.layer, r.left, y), pixels * 3);
        }
    }
}

void compose_text_window(TextFloor& state, const PixelRect& area) {
    TextWindow& w = state.text_window;
    if (!w.window_in_scene || w.text_mode == 0) return;
    Surface& target = state.screen.compose;
    if (target.width <= 0 || target.height <= 0) return;
    PixelRect screen{0, 0, target.width - 1, target.height - 1};
    PixelRect window = intersect_rects(window_rect_on_screen(state, 0), screen);
    PixelRect r = intersect_rects(area, window);
    if (!rect_empty(r)) {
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
    if (w.text_hidden || state.lookback.showing) return;
    // The text lies inside the window; its shadow may reach a little beyond.
    int32_t reach_x = w.setup.shade_on ? std::abs(w.setup.shade_dx) : 1;
    int32_t reach_y = w.setup.shade_on ? std::abs(w.setup.shade_dy) : 0;
    PixelRect text_area{window.left - reach_x, window.top - reach_y, window.right + reach_x,
                        window.bottom + reach_y};
    lay_text_over(state, target, intersect_rects(area, text_area));
}

bool text_window_behind_sprites(const TextFloor& state) { return state.text_window.setup.window_back; }

void hide_window_for_scene_change(TextFloor& state, bool for_pictures) {
    if (for_pictures && state.text_window.erase_keeps_for_pictures) return;
    hide_window(state);
}

namespace {

// The scene hands its overlays the graphics floor of the game it composes,
// whose text floor lies above it in the same record.
TextFloor& text_floor(GraphicsFloor& state) { return static_cast<TextFloor&>(state); }
const TextFloor& text_floor(const GraphicsFloor& state) { return static_cast<const TextFloor&>(state); }

}  // namespace

namespace {

WindowFontFacts window_font_facts(const TextFloor& state) {
    const TextWindow& w = state.text_window;
    WindowFontFacts f;
    f.face = w.font_face;
    f.width = w.font_width;
    f.height = w.font_height;
    f.pitch_x = w.pitch_x;
    f.bold = w.bold;
    f.shadow = w.shadow;
    f.shade_on = w.setup.shade_on;
    f.shade_dx = w.setup.shade_dx;
    f.shade_dy = w.setup.shade_dy;
    return f;
}

Surface* window_picture_of(TextFloor& state) {
    TextWindow& w = state.text_window;
    return w.window_color == -1 && surface_has_image(w.window_image) ? &w.window_image : nullptr;
}

void reload_window_picture(TextFloor& state) {
    TextWindow& w = state.text_window;
    if (w.window_color != -1 || w.window_image_tag.empty()) return;
    w.window_image.name.clear();
    load_image(state, w.window_image, w.window_image_tag);
}

}  // namespace

void install_text_window_overlay(TextFloor& state) {
    state.window_link = TextWindowLink{
        [](const GraphicsFloor& s) { return window_font_facts(text_floor(s)); },
        [](GraphicsFloor& s) { return window_picture_of(text_floor(s)); },
        [](GraphicsFloor& s) { reload_window_picture(text_floor(s)); },
        [](const GraphicsFloor& s) { return window_rect_on_screen(text_floor(s), 0); },
    };
    state.overlays.text_window = SceneOverlay{
        [](GraphicsFloor& s, const PixelRect& area) { compose_text_window(text_floor(s), area); },
        [](const GraphicsFloor& s) { return text_window_behind_sprites(text_floor(s)); },
        [](GraphicsFloor& s, bool for_pictures) { hide_window_for_scene_change(text_floor(s), for_pictures); },
    };
}

}  // namespace kaleid

