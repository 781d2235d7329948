// The main window's 10 ms timer (identifier 1). It starts when the window is
// first shown and is held while a modal box is open, so that housekeeping on
// its ticks cannot run underneath the box.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

constexpr int32_t WindowTimerId = 1;
constexpr int32_t WindowTimerIntervalMs = 10;

void start_window_timer(EngineState& state);
void stop_window_timer(EngineState& state);
bool window_timer_running(const EngineState& state);

}  // namespace kaleid
