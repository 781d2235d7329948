// From a sound's name to a decoded clip: the checks that make a sound not
// play at all, the file lookup with its load error, the extension rules and
// the sound plug-ins that turn other formats into waves.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio_mixer.h"

namespace kaleid {

struct SoundFloor;

// Who asks: the wave player and channel loading take only waves natively,
// channel playing also Ogg Vorbis; `nodv` silences only channel playing.
enum class SoundUse { WavePlayer, ChannelPlay, ChannelLoad };

struct FoundSound {
    bool goes_ahead = false;  // false: nothing is to happen at all
    std::shared_ptr<const AudioClip> clip;  // nullptr: the file could not be read
};

// Nothing goes ahead for an empty name, with sound off, or while skipping
// (unless `mode_wave_demo`); a missing file or an extension without a
// plug-in is a load error unless errors are suppressed for this use.
FoundSound find_sound(SoundFloor& state, std::string_view name, SoundUse use);

// A sound file that is not there: the load error, unless load errors are
// suppressed (then the caller just plays nothing).
void missing_sound_file(SoundFloor& state, std::string_view name);

// Lower-cased characters after the last '.', "" without one.
std::string sound_extension(std::string_view name);

}  // namespace kaleid
