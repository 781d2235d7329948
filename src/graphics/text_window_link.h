// What sprites need of the text window, which lies in a layer above them:
// its font (string sprites without a font of their own borrow it), its
// picture and rectangle (spreload −1, sp_rgb_gradation −1). The text layer
// fills the slots when the game is assembled; an empty slot answers with
// the window's defaults, or nothing.
#pragma once

#include "graphics/string_sprites.h"
#include "platform/platform.h"

namespace kaleid {

struct GraphicsFloor;
struct Surface;

struct TextWindowLink {
    WindowFontFacts (*font)(const GraphicsFloor& state) = nullptr;
    // The window's picture; null while its background is a colour.
    Surface* (*image)(GraphicsFloor& state) = nullptr;
    // Loads the window's picture again from its tag.
    void (*reload_image)(GraphicsFloor& state) = nullptr;
    // The window's rectangle on the screen, inclusive.
    PixelRect (*area)(const GraphicsFloor& state) = nullptr;
};

WindowFontFacts text_window_font(const GraphicsFloor& state);

}  // namespace kaleid
