#include "graphics/screen.h"

#include "engine/engine_state.h"

namespace kaleid {

void create_screen_surfaces(EngineState& state, int32_t width, int32_t height) {
    ScreenState& s = state.screen;
    for (Surface* surface : {&s.display, &s.compose, &s.background, &s.work, &s.window_buffer})
        create_surface(*surface, width, height);
}

void clear_screen_black(EngineState& state) {
    ScreenState& s = state.screen;
    for (Surface* surface : {&s.display, &s.compose, &s.background, &s.work, &s.window_buffer})
        fill_surface(*surface, 0);
    present_window(state, {0, 0, s.window_buffer.width - 1, s.window_buffer.height - 1});
}

void present_window(EngineState& state, const PixelRect& rect) {
    state.backend->present(surface_view(state.screen.window_buffer), rect);
}

const Surface& window_picture(const EngineState& state) { return state.screen.window_buffer; }

}  // namespace kaleid
