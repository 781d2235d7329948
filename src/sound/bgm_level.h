// The loudness of background music as one attenuation (0 loudest, 100
// silent) that the volume commands, the fades and the sound thread's ducking
// all move, and that every player following it takes as a 10 ms gain ramp.
// MIDI plays at its own level; CD tracks follow the CD line volume.
#pragma once

#include <cstdint>

namespace kaleid {

struct SoundFloor;

// Outside 0–100 is taken as the nearest end.
int32_t clamp_attenuation(int32_t attenuation);

// The current attenuation, a ducked or fading value included.
int32_t bgm_attenuation(SoundFloor& state);
// Stores `attenuation` (unless the music player carries an mp3 voice) and
// applies it to the music that follows it.
void set_bgm_attenuation(SoundFloor& state, int32_t attenuation);
// The volume commands and the settings: the current and the normal level.
void set_normal_bgm_attenuation(SoundFloor& state, int32_t attenuation);
// After a player started or stopped a voice: the level follows the voices
// playing now, and is applied to them.
void follow_bgm_voices(SoundFloor& state);
// A sound started on channel 0: while it plays, ducking lowers the music.
void note_duck_voice(SoundFloor& state, uint32_t voice);
// bgmdownmode, which the environment file keeps.
void set_ducking(SoundFloor& state, bool on);
bool ducking_on(SoundFloor& state);
// A music fade begins or ends; ducking waits meanwhile.
void set_bgm_fading(SoundFloor& state, bool on);
bool bgm_fading(SoundFloor& state);

// The sound thread's ducking step: false while it has nothing to watch.
bool ducking_step(SoundFloor& state);

}  // namespace kaleid
