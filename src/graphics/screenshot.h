// The script's screenshot: the displayed picture shrunk (or grown) into a
// picture of its own, kept until it is written or released.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

// `to` becomes a 24-bit picture of width × height holding all of `from`
// stretched into it, each pixel the average of the source pixels it covers.
// False, leaving `to` empty, for a size the engine cannot make.
bool stretch_halftone(const Surface& from, Surface& to, int32_t width, int32_t height);

}  // namespace kaleid
