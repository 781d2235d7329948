// The one wait step every wait is made of, and the timed waits built on it.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;
struct Message;

// Sleeps 2 ms, takes and dispatches at most one window message, and runs the
// animation tick; true when a message was handled.
bool pump_one(EngineState& state);
// Waits `ms` milliseconds with pump_one; nothing ends it early.
void wait_ms(EngineState& state, int32_t ms);
// `wait` and `delay`: a skippable wait also ends at a click, Ctrl, Enter or
// skip mode.
void timed_wait(EngineState& state, int32_t ms, bool skippable);
// Menu command identifiers the engine posts itself.
constexpr int32_t MenuPageDisplayOn = 40007;
constexpr int32_t MenuPageDisplayOff = 40008;
constexpr int32_t MenuSkip = 40006;
constexpr int32_t MenuAutoMode = 40019;

// The main menu's commands that exist so far.
void run_menu_command(EngineState& state, int32_t command);
// The window procedure: what the main window does with one message.
void window_procedure(EngineState& state, const Message& message);

}  // namespace kaleid
