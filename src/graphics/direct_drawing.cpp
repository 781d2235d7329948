/*
 * Moves pixels between the display surface and the window buffer, and draws the text window or the
 * background into the display. Functions that change the window buffer present the changed area
 * themselves. Those that draw only into the display present nothing, so their result stays unseen
 * until show_display or another copy brings it to the window.
 */
#include "graphics/direct_drawing.h"

#include <algorithm>
#include <utility>

#include "graphics/blit.h"
#include "graphics/floor.h"
#include "graphics/scene.h"
#include "graphics/screen.h"

namespace kaleid {
namespace {

// The corners are inclusive: 640 × 480 gives {0, 0, 639, 479}.
PixelRect whole(const Surface& s) { return {0, 0, s.width - 1, s.height - 1}; }

}  // namespace

void show_display(GraphicsFloor& state) {
    ScreenState& screen = state.screen;
    copy_surface_area(screen.display, screen.window_buffer, whole(screen.display), 0, 0);
    present_window(state, whole(screen.window_buffer));
}

void take_window_into_display(GraphicsFloor& state) {
    ScreenState& screen = state.screen;
    copy_surface_area(screen.window_buffer, screen.display, whole(screen.window_buffer), 0, 0);
}

void draw_text_window_into_display(GraphicsFloor& state) {
    const SceneOverlay& window = state.overlays.text_window;
    if (!window.compose) return;
    ScreenState& screen = state.screen;
    // The overlay draws into ComposeSurface; lending it the display for the
    // call moves no pixels.
    std::swap(screen.display, screen.compose);
    // The destructor swaps the surfaces back even if the overlay leaves by an exception.
    struct Restore {
        ScreenState& s;
        ~Restore() { std::swap(s.display, s.compose); }
    } restore{screen};
    // After the swap, screen.compose is the display's surface, so its size is the one to pass.
    window.compose(state, whole(screen.compose));
}

void draw_background_transformed(GraphicsFloor& state, int32_t x, int32_t y, int32_t scale_x, int32_t scale_y,
                                 int32_t angle) {
    Surface& bg = state.screen.background;
    // The attributes belong to the background's normal drawing, so they are saved here and put
    // back after the blit.
    const TransparencyMode mode = bg.mode;
    const int32_t cells = bg.cells, cell = bg.cell, alpha = bg.alpha;
    bg.mode = TransparencyMode::Copy;
    bg.cells = 1;
    bg.cell = 0;
    bg.alpha = 255;
    blit_surface_transformed(bg, state.screen.display, x, y, scale_x, scale_y, angle);
    bg.mode = mode;
    bg.cells = cells;
    bg.cell = cell;
    bg.alpha = alpha;
}

void stretch_to_window(GraphicsFloor& state, const Surface& from, const StretchBox& source, const StretchBox& to) {
    Surface& window = state.screen.window_buffer;
    if (!surface_has_image(from) || (from.bit_count != 24 && from.bit_count != 8) || !surface_has_image(window))
        return;
    // Besides refusing reversed boxes, this keeps the divisions by to.width and to.height away
    // from zero.
    if (source.width <= 0 || source.height <= 0 || to.width <= 0 || to.height <= 0) return;
    // The box is clipped in 64 bits so that x + width can't overflow; r and b are one past the
    // last pixel.
    const int64_t l = std::max<int64_t>(to.x, 0), t = std::max<int64_t>(to.y, 0);
    const int64_t r = std::min<int64_t>(int64_t{to.x} + to.width, window.width);
    const int64_t b = std::min<int64_t>(int64_t{to.y} + to.height, window.height);
    if (l >= r || t >= b) return;
    const int32_t bytes = from.bit_count / 8;
    for (int64_t y = t; y < b; ++y) {
        // Nearest sample, rounded down: 100 source rows over 200 window rows put row offset 51 at
        // source row 25.
        const int64_t sy = source.y + (y - to.y) * source.height / to.height;
        if (sy < 0 || sy >= from.height) continue;
        uint8_t* d = surface_pixel(window, static_cast<int32_t>(l), static_cast<int32_t>(y));
        // d advances in the loop header, so a skipped sample still moves on to the next window
        // pixel.
        for (int64_t x = l; x < r; ++x, d += 3) {
            const int64_t sx = source.x + (x - to.x) * source.width / to.width;
            if (sx < 0 || sx >= from.width) continue;
            const uint8_t* s = surface_pixel(from, 0, static_cast<int32_t>(sy)) + sx * bytes;
            if (bytes == 1) s = &from.palette[static_cast<size_t>(*s) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    // Back to inclusive corners, hence the - 1.
    present_window(state, {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r - 1),
                           static_cast<int32_t>(b - 1)});
}

}  // namespace kaleid
