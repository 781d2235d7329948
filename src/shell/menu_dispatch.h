// The one dispatch of the menu's commands: menu clicks, the accelerator, the
// script's menu commands, custom menu items and the saved settings all come
// through it.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

// An identifier that names no command is ignored, as the window would.
void run_menu_command(EngineState& state, int32_t command);
// Lets the window handle `count` messages, one a millisecond.
void handle_window_messages(EngineState& state, int32_t count);

}  // namespace kaleid
