// The one wait step every wait is made of, and plain timed waits built on it.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;
struct Message;

// Sleeps 2 ms, takes and dispatches at most one window message, and runs the
// animation tick.
void pump_one(EngineState& state);
// Waits `ms` milliseconds with pump_one.
void wait_ms(EngineState& state, int32_t ms);
// The window procedure: what the main window does with one message.
void window_procedure(EngineState& state, const Message& message);

}  // namespace kaleid
