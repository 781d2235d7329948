// From a sound's name to a decoded clip: the checks that make a sound not
// play at all, the file lookup with its load error, the extension rules and
// the sound plug-ins that turn other formats into waves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Lower-cased characters after the last '.' of the file name (the last path
// component, so a dot in a folder's name does not count), "" without one.
std::string sound_extension(std::string_view name);

// A sound in a format the engine does not read itself, turned into one by the
// sound plug-in registered for its extension; the plug-in writes `output_name`
// in the temporary directory, which is read and removed again.
struct ExpandedSound {
    bool has_plugin = false;
    std::optional<std::vector<uint8_t>> bytes;  // nullopt: the plug-in made nothing readable
};
ExpandedSound expand_sound(SoundFloor& state, std::string_view name, const std::vector<uint8_t>& bytes,
                           const char* output_name);

}  // namespace kaleid
