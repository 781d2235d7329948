// The animation tick that every wait runs: animated sprites and layers move on.
#pragma once

namespace kaleid {

struct GraphicsFloor;

void animate_layers(GraphicsFloor& state);

}  // namespace kaleid
