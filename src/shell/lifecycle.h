// Start-up, the restart loop, the per-game reset and shutdown: the only place
// that knows the order in which the subsystems start and stop.
#pragma once

namespace kaleid {

struct EngineState;
struct Message;
struct Options;

// The whole program: returns the process exit status.
int run_program(const Options& options);

void initialise_engine(EngineState& state);
void reset_game(EngineState& state);
// The player asked to close the window (a close message); ends the run when
// confirmed, or at once when the message says it was decided already.
void request_close(EngineState& state, const Message& close);
// Takes outside events into the queue and acts on a close request, so that a
// script that never waits can still be closed.
void check_outside_events(EngineState& state);

}  // namespace kaleid
