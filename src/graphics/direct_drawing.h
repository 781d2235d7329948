// Painting straight into DisplaySurface, the hand-driven frame buffer of
// mini-games, and moving pixels between it and the window. Nothing here marks
// the scene dirty.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

// The window shows DisplaySurface, all of it, at once.
void show_display(GraphicsFloor& state);
// DisplaySurface takes what the window shows.
void take_window_into_display(GraphicsFloor& state);
// The text window layer drawn over DisplaySurface as the composition draws it.
void draw_text_window_into_display(GraphicsFloor& state);
// The background, drawn as a single opaque cell, scaled and turned about (x, y)
// of DisplaySurface. The background keeps its own drawing attributes.
void draw_background_transformed(GraphicsFloor& state, int32_t x, int32_t y, int32_t scale_x, int32_t scale_y,
                                 int32_t angle);

// A rectangle: where a stretch starts and how large it is.
struct StretchBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// `from`'s box `source` stretched over the window's box `to` and presented;
// what lies outside the window, or samples outside the picture, is left as
// it was. Empty or reversed boxes draw nothing.
void stretch_to_window(GraphicsFloor& state, const Surface& from, const StretchBox& source, const StretchBox& to);

}  // namespace kaleid
