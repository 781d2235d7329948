// Music as a whole: the housekeeping of the players, and what a save keeps
// of them and a load starts again.
#pragma once

#include <cstdint>
#include <string>

namespace kaleid {

struct SoundFloor;

// Every tick of the window timer.
void music_housekeeping_all(SoundFloor& state);

struct SavedMusic {
    std::string midi;
    bool midi_looping = false;
    int32_t cd_track = -1;
    bool cd_looping = false;
    std::string music;  // only when a load is to restart it
    bool music_looping = false;
    std::string loop_intro, loop_repeat;
};

SavedMusic saved_music(const SoundFloor& state);
// After the load has stopped what played: each named piece starts again
// through its player.
void resume_saved_music(SoundFloor& state, const SavedMusic& saved);

}  // namespace kaleid
