// What the graphics layer adds: the screen surfaces, picture loading, the
// scene and the effects.
#pragma once

#include "archive/floor.h"
#include "graphics/effects.h"
#include "graphics/gauges.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/screen_filters.h"
#include "graphics/text_window_link.h"

namespace kaleid {

struct GraphicsFloor : ArchiveFloor {
    ScreenState screen;
    ImageLoadState images;
    SceneState scene;
    SceneOverlays overlays;
    EffectState effects;
    TextWindowLink window_link;
    GaugeState gauges;        // bars and numbers
    ScreenFilters filters;    // nega and monocro
    Surface screenshot;       // getscreenshot's picture; empty otherwise
};

}  // namespace kaleid
