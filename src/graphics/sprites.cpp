#include "graphics/sprites.h"

#include "engine/errors.h"
#include "graphics/floor.h"

namespace kaleid {

SpriteSlot& sprite_slot(GraphicsFloor& state, int32_t number) {
    if (number < 0 || number >= SpriteTable::Count)
        report_error(state, "エラー", msg("スプライト番号%dは範囲外です。", {int64_t{number}}));
    return state.screen.sprites.slots[static_cast<size_t>(number)];
}

bool sprite_defined(const SpriteSlot& slot) {
    return !slot.tag.empty();
}

void mark_sprite(GraphicsFloor& state, const SpriteSlot& slot) {
    if (!slot.tag.empty() && slot.tag[0] == '*') {
        mark_dirty(state, 0, 0, state.script.screen_width, state.script.screen_height);
        return;
    }
    mark_dirty(state, slot.x, slot.y, slot.x + cell_width(slot.surface) + 1,
               slot.y + slot.surface.height + 1);
}

}  // namespace kaleid
