#include "graphics/animation.h"

#include "engine/engine_state.h"

namespace kaleid {

// Nothing animates until sprites and layer plug-ins exist.
void animate_layers(EngineState&) {}

}  // namespace kaleid
