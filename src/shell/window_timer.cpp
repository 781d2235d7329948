/*
 * Holds and releases the timer with one flag; stops are not counted, so a single start undoes
 * several.
 */
#include "shell/window_timer.h"

#include "shell/engine_state.h"

namespace kaleid {

void start_window_timer(EngineState& state) { state.app.window_timer_on = true; }
void stop_window_timer(EngineState& state) { state.app.window_timer_on = false; }
bool window_timer_running(const EngineState& state) { return state.app.window_timer_on; }

}  // namespace kaleid
