// Intro-and-loop music on channels 50 and 51: the intro once, then the loop
// file without end. The mixer joins the two on the sample; the sound thread
// only notes that the intro is over.
#pragma once

#include <string_view>

namespace kaleid {

struct SoundFloor;

// An empty intro only stops.
void loopbgm_play(SoundFloor& state, std::string_view intro, std::string_view loop);
void loopbgm_stop(SoundFloor& state);
// The sound thread's hand-over step: false while there is nothing to watch.
bool loop_handover_step(SoundFloor& state);
// Brings channels 50 and 51 up to date with a hand-over the thread saw.
void settle_loop_handover(SoundFloor& state);

}  // namespace kaleid
