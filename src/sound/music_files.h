// Music by the name a script gives: a loose file streams from the disk, an
// archived one from its bytes in memory, so no player needs a temporary copy.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio_stream.h"

namespace kaleid {

struct SoundFloor;

struct OpenedMusic {
    bool found = false;                   // false: missing, the load error is dealt with
    std::unique_ptr<AudioStream> stream;  // nullptr: found but no sound that can be read
};

OpenedMusic open_music(SoundFloor& state, std::string_view name);

}  // namespace kaleid
