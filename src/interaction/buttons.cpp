/*
 * Keeps the button table: it builds rows, finds the one under a point, picks the next one for the
 * keyboard and resets the settings. A row's kind is not stored but coded in the signs of src_x and
 * src_y, so sprite_button, button_kind and button_sprite must agree on the coding. Both point
 * searches go through last_reacting, which runs from the last row to the first and so puts later
 * buttons on top.
 */
#include "interaction/buttons.h"

#include <algorithm>

#include "engine/errors.h"
#include "graphics/sprites.h"
#include "interaction/floor.h"
#include "interaction/input.h"

namespace kaleid {
namespace {

// The colour (24-bit, 0xRRGGBB) or index (8-bit) a key mode leaves out of a
// picture; −1 when every pixel is drawn.
int32_t key_of(const Surface& s) {
    const bool indexed = s.bit_count == 8;
    // Reads the top row. A 24-bit pixel lies in memory as blue, green, red: bytes 0x10, 0x20, 0x30
    // give 0x302010.
    auto at = [&](int32_t x) {
        const uint8_t* p = surface_pixel(s, x, 0);
        return indexed ? int32_t{p[0]} : int32_t{p[0] | p[1] << 8 | p[2] << 16};
    };
    switch (s.mode) {
        case TransparencyMode::LeftUp: return at(0);
        // The right corner of the whole picture, not of one cell.
        case TransparencyMode::RightUp: return at(s.width - 1);
        case TransparencyMode::ColorKey:
            if (indexed) return s.key_index;
            return (s.key_blue & 0xFF) | (s.key_green & 0xFF) << 8 | (s.key_red & 0xFF) << 16;
        default: return -1;
    }
}

// Whether the sprite draws the pixel at (x, y) of its current cell, counted
// from the cell's top-left corner.
bool opaque_at(SpriteSlot& slot, int32_t x, int32_t y) {
    Surface& s = slot.surface;
    // Also keeps the division by s.cells below from meeting zero, and the pixel reads inside the
    // cell.
    if (!surface_has_image(s) || s.cells < 1 || x < 0 || y < 0 || x >= cell_width(s) || y >= s.height) return false;
    if (s.bit_count != 24 && s.bit_count != 8) return false;
    // Cells lie side by side: in a picture 300 wide with 3 cells, x = 10 in cell 2 is column 210.
    const int32_t sx = current_cell(s) * (s.width / s.cells) + x;
    if (s.mode == TransparencyMode::Alpha) {
        if (s.bit_count != 24) return false;
        // An alpha cell has its mask to the right of its colours, one cell_width further on. Only
        // 255 counts as not drawn; 254 still reacts.
        return surface_pixel(s, sx + cell_width(s), y)[0] != 255;
    }
    const int32_t key = key_of(s);
    if (key < 0) return true;
    const uint8_t* p = surface_pixel(s, sx, y);
    const int32_t value = s.bit_count == 8 ? int32_t{p[0]} : int32_t{p[0] | p[1] << 8 | p[2] << 16};
    return value != key;
}

// Null for a button without a sprite, as button_sprite then gives −1. The slot itself may be
// unused.
SpriteSlot* slot_of(GraphicsFloor& state, const Button& button) {
    const int32_t n = button_sprite(button);
    if (n < 0 || n >= SpriteTable::Count) return nullptr;
    return &state.screen.sprites.slots[static_cast<size_t>(n)];
}

// Without the sprites at hand only the rectangles count.
bool reacts_at(GraphicsFloor* state, const ButtonState& buttons, const Button& b, int32_t x, int32_t y) {
    // The edges belong to the button. With the default threshold of −1, an id of 0 reacts.
    if (b.id <= buttons.mask_threshold || x < b.left || x > b.right || y < b.top || y > b.bottom) return false;
    if (!buttons.trans_buttons || !state) return true;
    SpriteSlot* slot = slot_of(*state, b);
    // Buttons without a sprite react over their whole rectangle, even with trans_buttons on.
    if (!slot) return true;
    // Counted from where the sprite is now, while the rectangle above dates from the button's
    // definition.
    return opaque_at(*slot, x - slot->x, y - slot->y);
}

int32_t last_reacting(GraphicsFloor* state, const ButtonState& buttons, int32_t x, int32_t y) {
    for (int32_t i = static_cast<int32_t>(buttons.table.size()) - 1; i >= 0; --i)
        if (reacts_at(state, buttons, buttons.table[static_cast<size_t>(i)], x, y)) return i;
    return -1;
}

}  // namespace

ButtonKind button_kind(const Button& b) {
    // Must come first, since these values are below zero as well. A src_y of −4 is sprite 3, and
    // −1003 is extended sprite 3.
    if (b.src_y <= -1000) return ButtonKind::Extended;
    if (b.src_y < 0) return ButtonKind::Sprite;
    if (b.src_x < 0) return ButtonKind::CustomChoice;
    return ButtonKind::Image;
}

bool is_custom_choice_button(const Button& button) { return button_kind(button) == ButtonKind::CustomChoice; }
// Undoes src_x = −1 − option: −1 is option 0 and −3 is option 2.
int32_t custom_choice_option(const Button& button) { return -1 - button.src_x; }

int32_t button_sprite(const Button& b) {
    switch (button_kind(b)) {
        case ButtonKind::Sprite: return -1 - b.src_y;
        case ButtonKind::Extended: return -1000 - b.src_y;
        default: return -1;
    }
}

void append_button(InteractionFloor& state, Button button) {
    std::vector<Button>& table = state.buttons.table;
    if (static_cast<int32_t>(table.size()) >= ButtonCapacity)
        report_error(state, "エラー", msg("ボタン定義がオーバーフローしました。btndef命令は適切に使われていますか？"));
    // Inclusive far edge: from 10 with size 50 it is 59. Size 0 puts it one before the start, so
    // nothing hits the button. The sum is made in 64 bits and clamped, as script numbers can be of
    // any size.
    auto last = [](int32_t from, int32_t size) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{from} + size - 1, INT32_MIN, INT32_MAX));
    };
    button.right = last(button.left, button.width);
    button.bottom = last(button.top, button.height);
    table.push_back(std::move(button));
}

// `out` is written only on success. Position and size are copied, so the rectangle does not follow
// a sprite that moves later.
bool sprite_button(GraphicsFloor& state, int32_t sprite, int32_t id, bool extended, Button& out) {
    // A number that is no sprite's names a slot that is not in use.
    if (sprite < 0 || sprite >= SpriteTable::Count) return false;
    const SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(sprite)];
    if (!sprite_defined(slot)) return false;
    out = Button{};
    out.id = id;
    out.left = slot.x;
    out.top = slot.y;
    out.width = cell_width(slot.surface);
    out.height = slot.surface.height;
    out.src_y = extended ? -1000 - sprite : -1 - sprite;
    return true;
}

// The null state leaves out the pixel test, even with trans_buttons on.
int32_t button_at(const ButtonState& buttons, int32_t x, int32_t y) { return last_reacting(nullptr, buttons, x, y); }

int32_t button_under(GraphicsFloor& state, const ButtonState& buttons, int32_t x, int32_t y) {
    return last_reacting(&state, buttons, x, y);
}

int32_t step_button(const ButtonState& buttons, int32_t hovered, int32_t step) {
    // One pass over the table finds every reachable button, so a table with
    // none ends the search instead of going round for ever.
    std::vector<int32_t> reachable;
    for (size_t i = 0; i < buttons.table.size(); ++i)
        if (buttons.table[i].left > 0 && buttons.table[i].top > 0) reachable.push_back(static_cast<int32_t>(i));
    if (reachable.empty()) return -1;
    int32_t n = static_cast<int32_t>(reachable.size());
    int32_t at = -1;
    // A hovered button that is not reachable leaves `at` at −1, the same as none.
    for (int32_t k = 0; k < n; ++k)
        if (reachable[static_cast<size_t>(k)] == hovered) at = k;
    // With none hovered, down starts at the first and up at the last. Adding n keeps the remainder
    // from going negative: of 3 buttons, up from 0 gives (0 − 1 + 3) % 3 = 2.
    int32_t next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    return reachable[static_cast<size_t>(next)];
}

void button_pointer_spot(GraphicsFloor& state, const ButtonState& buttons, const Button& button, int32_t& x,
                         int32_t& y) {
    x = button.left;
    y = button.top;
    // With trans_buttons the corner may be a pixel that does not react, so the first drawn one is
    // taken, row by row from the top. If there is none, the corner stands.
    SpriteSlot* slot = buttons.trans_buttons ? slot_of(state, button) : nullptr;
    if (!slot) return;
    for (int32_t row = 0; row < slot->surface.height; ++row)
        for (int32_t col = 0; col < cell_width(slot->surface); ++col)
            if (opaque_at(*slot, col, row)) {
                x = slot->x + col;
                y = slot->y + row;
                return;
            }
}

// The picture, its tag, the last wait time and the text and select modes stay. timeout_waits_voice
// stays too, but has no effect while the limit is −1.
void clear_buttons(InteractionFloor& state) {
    ButtonState& b = state.buttons;
    b.table.clear();
    b.ext_default_script.clear();
    b.mask_threshold = -1;
    b.trans_buttons = false;
    b.timeout_ms = -1;
    b.area_y = 0;
    b.held_is_click = false;
    clear_button_key_reports(state);
}

void reset_buttons(InteractionFloor& state) {
    clear_buttons(state);
    surface_free(state.buttons.image);
    state.buttons.image_tag.clear();
}

}  // namespace kaleid
