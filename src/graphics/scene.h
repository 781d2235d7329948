// The scene: background, standing pictures and sprites composed, with the text
// window, into ComposeSurface over the dirty area.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kaleid {

struct EngineState;

struct SceneState {};

// Recomposes ComposeSurface over the rectangle (one pixel more to the right
// and below); null is the whole screen. Does not touch the window.
void refresh(EngineState& state, const PixelRect* rect);
// The per-game reset of the scene layers.
void reset_scene(EngineState& state);

}  // namespace kaleid
