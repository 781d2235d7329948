// Transition type 99: an effect library draws the transition itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace kaleid {

struct PluginFloor;

// Calls the "Effect" of the library that `library` names (its name, '/',
// options) over the rectangle for `duration` ms; false when there is no
// such library in the game directory or it has no Effect.
bool run_effect_library(PluginFloor& state, std::string_view library, const PixelRect& rect, int32_t duration);

}  // namespace kaleid
