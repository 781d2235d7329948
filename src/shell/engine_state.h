// The whole game: every layer's record, assembled at the top. Nothing below
// the shell sees it; each layer reaches its own floor and the ones beneath.
#pragma once

#include "plugin/floor.h"
#include "shell/app.h"
#include "shell/system_menu.h"
#include "shell/window_state.h"

namespace kaleid {

struct EngineState : PluginFloor {
    WindowState window;
    SystemMenuState system_menu;

    // Connects the core to the game above it.
    EngineState();
};

}  // namespace kaleid
