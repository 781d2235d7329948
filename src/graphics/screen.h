// The screen-sized surfaces and the window buffer, the pixels the window shows.
#pragma once

#include "graphics/surface.h"

namespace kaleid {

struct EngineState;

struct ScreenState {
    Surface display;     // DisplaySurface
    Surface compose;     // ComposeSurface
    Surface background;  // BackgroundSurface
    Surface work;        // WorkSurface
    Surface window_buffer;
};

void create_screen_surfaces(EngineState& state, int32_t width, int32_t height);
// Black screen and drawing surfaces, shown at once.
void clear_screen_black(EngineState& state);
// Sends the window buffer's rectangle to the window.
void present_window(EngineState& state, const PixelRect& rect);
const Surface& window_picture(const EngineState& state);

}  // namespace kaleid
