#include "graphics/scene.h"

#include "engine/engine_state.h"

namespace kaleid {

void refresh(EngineState&, const PixelRect*) {}
void reset_scene(EngineState&) {}

}  // namespace kaleid
