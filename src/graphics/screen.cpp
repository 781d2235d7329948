/*
 * Sets up the screen-sized surfaces and keeps the dirty area that drawing commands fill between
 * two refreshes. Each mark widens a single rectangle in the shared screen state, so separate
 * changes merge into one box. Only the window buffer is handed to the backend, so a picture has to
 * reach that surface before it can be presented.
 */
#include "graphics/screen.h"

#include <algorithm>

#include "graphics/floor.h"
#include "graphics/scene.h"

namespace kaleid {

void create_screen_surfaces(GraphicsFloor& state, int32_t width, int32_t height) {
    ScreenState& s = state.screen;
    for (Surface* surface : {&s.display, &s.compose, &s.background, &s.work, &s.window_buffer})
        create_surface(*surface, width, height);
    scene_startup_defaults(state, width, height);
    // Every start runs the define block again, which lists the window's
    // sprites and sets the sprite font anew.
    s.sprites = SpriteTable{};
    state.images.sprite_font = SpriteFont{};
    state.effects = EffectState{};
}

void clear_screen_black(GraphicsFloor& state) {
    ScreenState& s = state.screen;
    for (Surface* surface : {&s.display, &s.compose, &s.background, &s.work, &s.window_buffer})
        fill_surface(*surface, 0);
    // Nothing waits to be shown over the black screen.
    s.dirty = DirtyRect{};
    present_window(state, {0, 0, s.window_buffer.width - 1, s.window_buffer.height - 1});
}

void present_window(GraphicsFloor& state, const PixelRect& rect) {
    state.backend->present(surface_view(state.screen.window_buffer), rect);
}

const Surface& window_picture(const GraphicsFloor& state) {
    return state.screen.window_buffer;
}

bool dirty_empty(const DirtyRect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// An empty area is replaced rather than joined, otherwise its zeros would stretch the box to the
// top left corner. On a 640x480 screen, {10, 10, 50, 50} joined with {40, -5, 700, 60} gives {10,
// 0, 639, 60}.
void mark_dirty(GraphicsFloor& state, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DirtyRect& d = state.screen.dirty;
    if (dirty_empty(d)) {
        d = {left, top, right, bottom};
    } else {
        d.left = std::min(d.left, left);
        d.top = std::min(d.top, top);
        d.right = std::max(d.right, right);
        d.bottom = std::max(d.bottom, bottom);
    }
    d.left = std::max(d.left, 0);
    d.top = std::max(d.top, 0);
    d.right = std::min(d.right, state.script.screen_width - 1);
    d.bottom = std::min(d.bottom, state.script.screen_height - 1);
}

void mark_whole_screen(GraphicsFloor& state) {
    // Width and height lie one past the last pixel; the clamp in mark_dirty brings them back
    // inside.
    mark_dirty(state, 0, 0, state.script.screen_width, state.script.screen_height);
}

}  // namespace kaleid
