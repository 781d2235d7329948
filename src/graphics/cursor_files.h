// Cursor pictures: the first image of a cursor (.cur) or icon file, the first
// frame of an animated cursor (.ani), or a BMP picture with its hot spot at
// the top-left corner.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/menu_bar.h"

namespace kaleid {

// Largest cursor side accepted; real cursors are 16 to 256 pixels.
constexpr int32_t MaxCursorSide = 256;

// nullopt for anything that is not one of those forms, or is damaged.
std::optional<CursorImage> decode_cursor_file(const std::vector<uint8_t>& bytes);

}  // namespace kaleid
