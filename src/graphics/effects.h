// Transition effects: how a recomposed area reaches the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace kaleid {

struct EngineState;

struct EffectState {};

// Carries ComposeSurface over the rectangle (null: the whole screen) to
// DisplaySurface and the window with a transition of that type.
void run_effect(EngineState& state, int32_t type, int32_t duration, std::string_view image, const PixelRect* rect);
// The effect parameter of a scene command: reads it, refreshes the dirty area
// and runs the effect.
void show_dirty(EngineState& state);
// Shows a rectangle with the text window's effect (windoweffect).
void show_with_window_effect(EngineState& state, const PixelRect& rect);
// Shows a rectangle at once (effect 1).
void show_instant(EngineState& state, const PixelRect& rect);

}  // namespace kaleid
