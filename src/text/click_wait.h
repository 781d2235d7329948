// The click wait behind `@` (kind 1) and `\` (kind 2), and the `click`
// command's wait (kind 0).
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

struct ClickWaitState {};

// Waits for the player or a reading mode. `cursor_x`, `cursor_y` are the pen
// position after the last character (the relative cursors' origin).
void click_wait(EngineState& state, int32_t kind, int32_t cursor_x, int32_t cursor_y);
// skip mode, or Ctrl held (with ctrlalt, Ctrl and Alt).
bool is_skipping(EngineState& state);
// The delay after each typed character: text_speed, or the player's level.
int32_t character_delay(const EngineState& state, int32_t text_speed);

}  // namespace kaleid
