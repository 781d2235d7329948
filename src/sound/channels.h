// The 52 sound channels: channel 0 for voices, 1–49 for effects, 50–51 for
// the intro-and-loop music. A channel holds one decoded sound while loaded and
// plays it once or looping through the backend's mixer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio_mixer.h"

namespace kaleid {

struct SoundFloor;

// −25 hundredths of a decibel per step of attenuation; 100 is the quietest
// setting, −10000, which the mixer plays as silence.
int32_t attenuation_to_millibels(int32_t attenuation);

// 100 − volume, without overflow: a volume far out of range stays out of range.
int32_t attenuation_of_volume(int32_t volume);

bool valid_sound_channel(int32_t channel);

// The channels come into use with the first channel sound or `dsound`.
void initialise_sound_channels(SoundFloor& state);
bool sound_channels_initialised(const SoundFloor& state);

// Stops the channel, then holds `clip` at its start, unplayed; false (and the
// channel empty) without a clip.
bool load_sound_channel(SoundFloor& state, int32_t channel, std::shared_ptr<const AudioClip> clip);
// Plays from the current position. Channels 0–49 take the voice or effect
// volume again; 50–51 keep their own.
void play_sound_channel(SoundFloor& state, int32_t channel, bool loop);
void stop_sound_channel(SoundFloor& state, int32_t channel);
// Records the attenuation and applies it to a loaded channel. Values outside
// 0–100 are recorded but cannot be played, so the channel keeps its volume.
void set_channel_attenuation(SoundFloor& state, int32_t channel, int32_t attenuation);
// A sound plays once on the channel and has not ended. Once it has ended the
// channel is emptied and this is false.
bool sound_channel_playing(SoundFloor& state, int32_t channel);
// Program exit: every channel stopped, the channels out of use.
void release_sound_channels(SoundFloor& state);

}  // namespace kaleid
