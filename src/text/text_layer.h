// The text window's part of the composition: its background and the text of
// the current page, drawn into ComposeSurface by the scene refresh.
#pragma once

#include <cstdint>

#include "graphics/coverage.h"
#include "platform/platform.h"

namespace kaleid {

struct TextFloor;
struct Surface;

// Lays the page's text, with its shadow, over the area of a screen-sized picture.
void lay_text_over(const TextFloor& state, Surface& target, const PixelRect& area);
// Draws the window background and the page's text over the area (clipped).
void compose_text_window(TextFloor& state, const PixelRect& area);
// `windowback`: the text window lies behind the front sprites.
bool text_window_behind_sprites(const TextFloor& state);
// Scene commands hide the text window first (erasetextwindow); `for_pictures`
// for ld, cl and tal, which erasetextwindow 2 exempts.
void hide_window_for_scene_change(TextFloor& state, bool for_pictures);
// Lays the text window into the scene's composition (graphics/scene.h).
void install_text_window_overlay(TextFloor& state);

}  // namespace kaleid
