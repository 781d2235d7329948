// What the interaction layer adds: the input the messages leave behind, the
// traps, the choices and the buttons.
#pragma once

#include "interaction/buttons.h"
#include "interaction/choices.h"
#include "interaction/input.h"
#include "interaction/traps.h"
#include "sound/floor.h"

namespace kaleid {

struct InteractionFloor : SoundFloor {
    InputState input;
    TrapState traps;
    ChoiceState choices;
    ButtonState buttons;
};

}  // namespace kaleid
