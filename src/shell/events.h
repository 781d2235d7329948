// The main window's event routing: what the window does with each message,
// the menu commands, and the one wait step every wait is made of.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;
struct Message;

// Menu command identifiers the engine posts itself.
constexpr int32_t MenuPageDisplayOn = 40007;
constexpr int32_t MenuPageDisplayOff = 40008;
constexpr int32_t MenuSkip = 40006;
constexpr int32_t MenuAutoMode = 40019;

// The window procedure: what the main window does with one message.
void window_procedure(EngineState& state, const Message& message);
// The main menu's commands that exist so far.
void run_menu_command(EngineState& state, int32_t command);
// Sleeps 2 ms, takes and dispatches at most one window message, and runs the
// animation tick; true when a message was handled.
bool pump_one_message(EngineState& state);

}  // namespace kaleid
