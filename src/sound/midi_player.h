// The MIDI player of `play` and `playonce`: one file at a time, synthesised
// into the mixer; a looping file starts again from the top once the
// housekeeping sees it ended.
#pragma once

#include <string_view>

namespace kaleid {

struct SoundFloor;

// An empty name only stops.
void midi_play(SoundFloor& state, std::string_view name, bool loop);
void midi_stop(SoundFloor& state);
// Back to the start, playing.
void midi_restart(SoundFloor& state);
// Every tick of the window timer.
void midi_housekeeping(SoundFloor& state);

}  // namespace kaleid
