// Pictures as 24-bit copies, for tools that treat every picture alike.
#pragma once

#include "graphics/surface.h"

namespace kaleid {

// A 24-bit copy of any picture the engine loads (8-bit ones through their
// palette); no bitmap when there is none or it would be too large.
Surface picture_as_24bit(const Surface& picture);

}  // namespace kaleid
