// The whole game: every layer's record, assembled at the top. Nothing below
// the shell sees it; each layer reaches its own floor and the ones beneath.
#pragma once

#include "shell/app.h"
#include "shell/window_state.h"
#include "text/floor.h"

namespace kaleid {

struct EngineState : TextFloor {
    WindowState window;

    // Connects the core to the game above it.
    EngineState();
};

}  // namespace kaleid
