// The sprite slots: free-floating pictures, 0 front-most.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

struct SpriteSlot {
    Surface surface;
    std::string tag;  // empty: the slot is free
    bool visible = false;
    int32_t x = 0, y = 0;
};

struct SpriteTable {
    static constexpr int32_t Count = 1000;
    std::vector<SpriteSlot> slots = std::vector<SpriteSlot>(Count);
};

// The slot of a script's sprite number; a number outside 0–999 is a script error.
SpriteSlot& sprite_slot(GraphicsFloor& state, int32_t number);
bool sprite_defined(const SpriteSlot& slot);
// Marks the slot's area dirty: its picture's box, or the whole screen for a
// layer plug-in ("*n").
void mark_sprite(GraphicsFloor& state, const SpriteSlot& slot);

}  // namespace kaleid
