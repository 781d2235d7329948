#include "interaction/button_states.h"

#include <algorithm>

#include "engine/host.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/sprite_script.h"
#include "graphics/sprites.h"
#include "interaction/buttons.h"
#include "interaction/floor.h"

namespace kaleid {
namespace {

// The inclusive rectangle of that size at (x, y), its far corner kept within
// the 32-bit range.
PixelRect rect_at(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto last = [](int32_t from, int32_t size) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size - 1, INT32_MAX));
    };
    return {x, y, last(x, width), last(y, height)};
}

// The sprites' changes reach the window at once, not with the next effect.
void show_dirty_now(InteractionFloor& state) {
    const DirtyRect& d = state.screen.dirty;
    if (dirty_empty(d)) return;
    const PixelRect r{d.left, d.top, d.right, d.bottom};
    refresh(state, &r);
    show_instant(state, r);
}

// Copies an area of `from` to the display and the window; copy_surface_area
// clips to both pictures, so a button reaching off the screen draws only
// its visible part, and a picture that is missing or not 24-bit draws nothing.
void copy_to_screen(InteractionFloor& state, const Surface& from, PixelRect area, int32_t x, int32_t y) {
    if (!surface_has_image(from)) return;
    ScreenState& s = state.screen;
    copy_surface_area(from, s.display, area, x, y);
    const PixelRect shown = rect_at(x, y, area.right - area.left + 1, area.bottom - area.top + 1);
    copy_surface_area(s.display, s.window_buffer, shown, x, y);
    const PixelRect on_screen = intersect_rects(shown, {0, 0, s.display.width - 1, s.display.height - 1});
    if (!rect_empty(on_screen)) present_window(state, on_screen);
}

void draw_image_button(InteractionFloor& state, const Button& b, bool hovered) {
    // Screens and pictures are far smaller than this: a button beyond it
    // shows nothing, and the sums below cannot overflow.
    constexpr int32_t Limit = 1 << 20;
    auto within = [](int32_t v) { return v >= -Limit && v <= Limit; };
    if (b.width <= 0 || b.height <= 0 || !within(b.width) || !within(b.height) || !within(b.left) ||
        !within(b.top) || !within(b.src_x) || !within(b.src_y))
        return;
    if (hovered)
        copy_to_screen(state, state.buttons.image, rect_at(b.src_x, b.src_y, b.width, b.height), b.left, b.top);
    else
        copy_to_screen(state, state.screen.compose, rect_at(b.left, b.top, b.width, b.height), b.left, b.top);
}

// The sprite shown in the cell; its area is marked only when that changes it.
void set_cell(InteractionFloor& state, SpriteSlot& slot, int32_t cell) {
    if (slot.visible && slot.surface.cell == cell) return;
    slot.visible = true;
    slot.surface.cell = cell;
    mark_sprite(state, slot);
}

void draw_sprite_button(InteractionFloor& state, const Button& b, bool hovered) {
    const int32_t n = button_sprite(b);
    if (n < 0 || n >= SpriteTable::Count) return;
    SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
    if (!sprite_defined(slot)) return;
    const bool extended = button_kind(b) == ButtonKind::Extended;
    const bool second = hovered && (!extended || slot.surface.cells > 1);
    set_cell(state, slot, second ? 1 : 0);
    if (extended) {
        apply_button_script(state, state.buttons.ext_default_script);
        if (hovered) apply_button_script(state, b.script);
    }
    show_dirty_now(state);
}

}  // namespace

void apply_button_script(InteractionFloor& state, std::string_view script) {
    apply_sprite_script(state, script, SpriteNumbers::Ignored);
}

void draw_button_state(InteractionFloor& state, int32_t index, bool hovered) {
    if (index < 0 || index >= static_cast<int32_t>(state.buttons.table.size())) return;
    const Button b = state.buttons.table[static_cast<size_t>(index)];
    switch (button_kind(b)) {
        case ButtonKind::Image: draw_image_button(state, b, hovered); break;
        case ButtonKind::Sprite:
        case ButtonKind::Extended: draw_sprite_button(state, b, hovered); break;
        case ButtonKind::CustomChoice:
            state.host->draw_choice_button(state, custom_choice_option(b), b.left, b.top, hovered);
            break;
    }
}

bool draw_normal_states(InteractionFloor& state) {
    bool extended = false;
    for (const Button& b : state.buttons.table) {
        const int32_t n = button_sprite(b);
        if (n < 0 || n >= SpriteTable::Count) continue;
        extended = extended || button_kind(b) == ButtonKind::Extended;
        SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        if (sprite_defined(slot)) set_cell(state, slot, 0);
    }
    if (extended) apply_button_script(state, state.buttons.ext_default_script);
    show_dirty_now(state);
    bool texts = false;
    for (int32_t i = 0; i < static_cast<int32_t>(state.buttons.table.size()); ++i) {
        const Button& b = state.buttons.table[static_cast<size_t>(i)];
        if (!is_custom_choice_button(b)) continue;
        if (!texts) state.host->begin_choice_buttons(state);
        texts = true;
        state.host->draw_choice_button(state, custom_choice_option(b), b.left, b.top, false);
    }
    return texts;
}

}  // namespace kaleid
