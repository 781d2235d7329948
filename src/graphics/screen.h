// The screen: the screen-sized surfaces, the window buffer (the pixels the
// window shows), the sprite layers and the area waiting to be recomposed.
#pragma once

#include "graphics/sprites.h"
#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

// Inclusive; all four 0 means empty.
struct DirtyRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenState {
    Surface display;     // DisplaySurface
    Surface compose;     // ComposeSurface
    Surface background;  // BackgroundSurface
    Surface work;        // WorkSurface
    Surface window_buffer;
    SpriteTable sprites;
    DirtyRect dirty;
};

void create_screen_surfaces(GraphicsFloor& state, int32_t width, int32_t height);
// Black screen and drawing surfaces, shown at once.
void clear_screen_black(GraphicsFloor& state);
// Sends the window buffer's rectangle to the window.
void present_window(GraphicsFloor& state, const PixelRect& rect);
const Surface& window_picture(const GraphicsFloor& state);

// Unions the rectangle into the dirty area, kept within the screen.
void mark_dirty(GraphicsFloor& state, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool dirty_empty(const DirtyRect& rect);
// The dirty area grows to the whole screen.
void mark_whole_screen(GraphicsFloor& state);

}  // namespace kaleid
