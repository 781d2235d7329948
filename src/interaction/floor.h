// What the interaction layer adds: the input the messages leave behind, and
// the traps.
#pragma once

#include "interaction/input.h"
#include "interaction/traps.h"
#include "sound/floor.h"

namespace kaleid {

struct InteractionFloor : SoundFloor {
    InputState input;
    TrapState traps;
};

}  // namespace kaleid
