// The animation tick that every wait runs: animated sprites and layers move on.
#pragma once

namespace kaleid {

struct EngineState;

void animate_layers(EngineState& state);

}  // namespace kaleid
