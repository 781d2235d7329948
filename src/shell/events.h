// The main window's event routing: what the window does with each message,
// and the one wait step every wait is made of.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;
struct Message;

// The window procedure: what the main window does with one message.
void window_procedure(EngineState& state, const Message& message);
// Sleeps 2 ms, takes and dispatches at most one window message, and runs the
// animation tick; true when a message was handled.
bool pump_one_message(EngineState& state);

}  // namespace kaleid
