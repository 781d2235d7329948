// The timed waits, built on the one wait step (engine/host.h).
#pragma once

#include <cstdint>

namespace kaleid {

struct InteractionFloor;

// Waits `ms` milliseconds with pump_one; nothing ends it early.
void wait_ms(InteractionFloor& state, int32_t ms);
// `wait` and `delay`: a skippable wait also ends at a click, Ctrl, Enter or
// skip mode.
void timed_wait(InteractionFloor& state, int32_t ms, bool skippable);

}  // namespace kaleid
