// Sound channels, the wave player and volumes.
#pragma once

namespace kaleid {

struct SoundState {};

}  // namespace kaleid
