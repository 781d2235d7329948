// Alpha pictures from two renders of one subject, one on black and one on
// white: where the renders differ, the subject lets the background through
// by as much as white and black differ there.
#pragma once

#include "graphics/surface.h"

namespace kaleid {

enum class RenderAlphaResult { Made, SizesDiffer, FullyTransparent };

// Builds the mode-alpha layout, the black render on the left and the mask on
// the right (255 lets everything through, 0 nothing). With `crop`, column
// pairs that are fully transparent at both edges and fully transparent rows
// at the top are cut away. Both renders are 24-bit.
RenderAlphaResult alpha_from_renders(const Surface& black, const Surface& white, bool crop,
                                     Surface& out);

}  // namespace kaleid
