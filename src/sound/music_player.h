// The music player of the bgm and mp3 commands and of the mv… voices: any
// file the decoders read, streamed into the mixer at the BGM volume (an mp3
// voice at the voice volume).
#pragma once

#include <cstdint>
#include <string_view>

namespace kaleid {

struct SoundFloor;

// Stops what plays first; an empty name only stops.
void music_play(SoundFloor& state, std::string_view name, bool loop);
// An mv… voice: played once at the voice volume, and the player counts as
// carrying a voice until it ends or is stopped.
void music_play_voice(SoundFloor& state, std::string_view name);
// With a fade-out time (bgmfadeout), fades the music out first.
void music_stop(SoundFloor& state);
// From silence to `target` over the time; the interpreter waits for it.
void fade_music_in(SoundFloor& state, int32_t target, int32_t time_ms);
// The mv… voice has not finished.
bool music_voice_playing(SoundFloor& state);
// Every tick of the window timer: a looping file starts again, a finished
// voice lets the player go.
void music_housekeeping(SoundFloor& state);

}  // namespace kaleid
