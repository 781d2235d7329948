// What the graphics layer adds: the screen surfaces, picture loading, the
// scene and the effects.
#pragma once

#include "archive/floor.h"
#include "graphics/effects.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/text_window_link.h"

namespace kaleid {

struct GraphicsFloor : ArchiveFloor {
    ScreenState screen;
    ImageLoadState images;
    SceneState scene;
    SceneOverlays overlays;
    EffectState effects;
    TextWindowLink window_link;
};

}  // namespace kaleid
