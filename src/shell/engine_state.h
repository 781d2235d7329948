// The whole game: every layer's record, assembled at the top. Nothing below
// the shell sees it; each layer reaches its own floor and the ones beneath.
#pragma once

#include "shell/app.h"
#include "plugin/floor.h"

namespace kaleid {

struct EngineState : PluginFloor {
    // Connects the core to the game above it.
    EngineState();
};

}  // namespace kaleid
