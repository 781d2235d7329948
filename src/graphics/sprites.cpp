/*
 * Looks after the table of sprite slots: checked access by number, what a slot's tag says about
 * it, and the areas to redraw. A slot is in use while its tag is not empty, and a tag starting
 * with '*' makes it a layer. Code that changes a slot marks its area through mark_sprite.
 */
#include "graphics/sprites.h"

#include <algorithm>

#include "engine/errors.h"
#include "graphics/floor.h"

namespace kaleid {

SpriteSlot& sprite_slot(GraphicsFloor& state, int32_t number) {
    if (number < 0 || number >= SpriteTable::Count)
        report_error(state, "エラー", msg("スプライト番号%dは範囲外です。", {int64_t{number}}));
    // report_error does not return, so the index is in range here.
    return state.screen.sprites.slots[static_cast<size_t>(number)];
}

bool sprite_defined(const SpriteSlot& slot) {
    return !slot.tag.empty();
}

bool is_layer_plugin(const SpriteSlot& slot) {
    return !slot.tag.empty() && slot.tag[0] == '*';
}

int32_t layer_plugin_number(std::string_view tag) {
    if (tag.size() < 2 || tag[0] != '*') return -1;
    int32_t n = 0;
    for (char c : tag.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        // Checked after each digit, so n cannot overflow: "*31" gives 31, "*32" and a bare "*"
        // give -1.
        if (n >= 32) return -1;
    }
    return n;
}

void mark_sprite(GraphicsFloor& state, const SpriteSlot& slot) {
    if (is_layer_plugin(slot)) {
        // A layer is not bound to the slot's position and size, so everything is redrawn.
        mark_whole_screen(state);
        return;
    }
    auto bounded = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    mark_dirty(state, slot.x, slot.y, bounded(int64_t{slot.x} + cell_width(slot.surface) + 1),
               bounded(int64_t{slot.y} + slot.surface.height + 1));
}

PixelRect sprite_box(const SpriteSlot& slot) {
    // Edges are inclusive: x = 10 and a cell width of 20 give 29.
    const int64_t right = int64_t{slot.x} + cell_width(slot.surface) - 1;
    const int64_t bottom = int64_t{slot.y} + slot.surface.height - 1;
    return {slot.x, slot.y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX))};
}

void sprites_changed(GraphicsFloor& state) { state.screen.sprites.listed = false; }

void reset_sprites(GraphicsFloor& state) {
    sprites_changed(state);
    for (SpriteSlot& slot : state.screen.sprites.slots) {
        surface_reset(slot.surface);
        slot.tag.clear();
        slot.visible = false;
        slot.x = slot.y = 0;
    }
}

void show_text_window_sprites(GraphicsFloor& state, bool visible) {
    for (int32_t n : state.screen.sprites.text_window_sprites) {
        SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (slot.visible == visible) continue;
        slot.visible = visible;
        // The flag changes even for an undefined slot, which has no area to mark.
        if (sprite_defined(slot)) mark_sprite(state, slot);
    }
}

}  // namespace kaleid
