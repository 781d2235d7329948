// The sound thread: started by the first reset, it runs beside the
// interpreter until shutdown. Each pass takes every step that has work (the
// intro-to-loop hand-over, and the ducking of the music under a voice),
// none of them able to keep another from its turn.
#pragma once

namespace kaleid {

struct SoundFloor;

// One pass; false when no step has anything to watch.
bool sound_thread_pass(SoundFloor& state);
// Starts the thread unless it runs.
void ensure_sound_thread(SoundFloor& state);
// Returns once no pass runs any more.
void end_sound_thread(SoundFloor& state);

}  // namespace kaleid
