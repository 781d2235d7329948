// The text window's part of the composition: its background and the text of
// the current page, drawn into ComposeSurface by the scene refresh.
#pragma once

#include "platform/platform.h"

namespace kaleid {

struct EngineState;

// Draws the window background and the page's text over the area (clipped).
void compose_text_window(EngineState& state, const PixelRect& area);
// `windowback`: the text window lies behind the front sprites.
bool text_window_behind_sprites(const EngineState& state);
// Scene commands hide the text window first (erasetextwindow); `for_pictures`
// for ld, cl and tal, which erasetextwindow 2 exempts.
void hide_window_for_scene_change(EngineState& state, bool for_pictures);

}  // namespace kaleid
