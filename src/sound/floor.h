// What the sound layer adds: the channels and their sounds.
#pragma once

#include "graphics/floor.h"
#include "sound/sound_state.h"

namespace kaleid {

struct SoundFloor : GraphicsFloor {
    SoundState sound;
};

}  // namespace kaleid
