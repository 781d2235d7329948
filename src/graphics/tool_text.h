// Text drawn in one flat colour onto a 24-bit picture, straight from the
// glyph source's coverage (no reduction, no anti-aliasing): the look of the
// author tools' placeholder pictures and font sheets.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/surface.h"
#include "platform/fonts.h"

namespace kaleid {

// Draws one unit (a Shift_JIS character, or two single-byte characters side
// by side) with its cell's top-left corner at (x, y), y from the top of the
// picture; the cell is 2 × font.width wide and font.height high. Covered
// pixels take `rgb` (0xRRGGBB); the rest of the picture is untouched.
void draw_tool_unit(Surface& picture, const FontRequest& font, uint8_t first, uint8_t second,
                    int32_t x, int32_t y, uint32_t rgb);

// Draws a Shift_JIS line from (x, y): a two-byte character takes 2 × font.width,
// a single-byte one font.width. What falls outside the picture is dropped.
void draw_tool_text(Surface& picture, const FontRequest& font, std::string_view text_sjis,
                    int32_t x, int32_t y, uint32_t rgb);

}  // namespace kaleid
