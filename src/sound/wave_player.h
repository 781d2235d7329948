// The wave player: one sound at a time, at full volume, for `wave`,
// `waveloop`, the v… voices and, while the channels are not in use, the
// system sounds.
#pragma once

#include <memory>

#include "platform/audio_mixer.h"

namespace kaleid {

struct SoundFloor;

// Stops the sound and forgets its name.
void wave_stop(SoundFloor& state);
// Replaces whatever plays; without a clip (a file that could not be read)
// nothing plays.
void wave_start(SoundFloor& state, std::shared_ptr<const AudioClip> clip, bool loop);
bool wave_is_stopped(SoundFloor& state);
// A sound plays once and has not ended: what a wait for a voice waits on.
bool wave_is_playing_once(SoundFloor& state);

}  // namespace kaleid
