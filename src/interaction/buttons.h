// The button table the button waits react to, and the settings that shape
// those waits. A button's kind follows from its two source fields, so that
// the table reads the same for every kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

struct InteractionFloor;
struct GraphicsFloor;

constexpr int32_t ButtonCapacity = 511;

enum class ButtonKind { Image, Sprite, Extended, CustomChoice };

struct Button {
    int32_t id = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t right = 0, bottom = 0;  // inclusive
    // Image buttons: the hover picture's place in the button image.
    // Custom-choice buttons: src_x = −1 − option. Sprite buttons:
    // src_y = −1 − sprite; extended buttons: src_y = −1000 − sprite.
    int32_t src_x = 0, src_y = 0;
    std::string script;  // an extended button's hover commands
};

struct ButtonState {
    std::vector<Button> table;
    Surface image;  // the hover pictures of image buttons
    std::string image_tag;
    std::string ext_default_script;
    int32_t mask_threshold = -1;
    bool trans_buttons = false;
    int32_t timeout_ms = -1;
    bool timeout_waits_voice = false;
    int32_t area_y = 0;
    bool held_is_click = false;
    int32_t last_wait_time = 0;
    bool text_button_mode = false;
    bool select_button_mode = false;
};

ButtonKind button_kind(const Button& button);
bool is_custom_choice_button(const Button& button);
int32_t custom_choice_option(const Button& button);
// The sprite of a sprite or extended button; −1 for the other kinds.
int32_t button_sprite(const Button& button);

// Appends a button with its right and bottom worked out; a full table is a
// script error.
void append_button(InteractionFloor& state, Button button);
// A button covering the sprite, of the sprite kind or (with a script) the
// extended kind; false, adding nothing, when the slot is not in use or the
// number is not a sprite's.
bool sprite_button(GraphicsFloor& state, int32_t sprite, int32_t id, bool extended, Button& out);
// The button under (x, y), borders included: among those whose id passes the
// mask, the last one defined; −1 for none.
int32_t button_at(const ButtonState& buttons, int32_t x, int32_t y);
// As button_at, and with `trans_buttons` a sprite or extended button counts
// only over a pixel its sprite draws.
int32_t button_under(GraphicsFloor& state, const ButtonState& buttons, int32_t x, int32_t y);
// The button the keyboard moves to from `hovered` (−1: none), one step up
// (−1) or down (+1), among those at a positive position; −1 when none is.
int32_t step_button(const ButtonState& buttons, int32_t hovered, int32_t step);
// Where the keyboard puts the pointer on a button: its top-left corner, or
// with `trans_buttons` the first opaque pixel of a sprite or extended button.
void button_pointer_spot(GraphicsFloor& state, const ButtonState& buttons, const Button& button, int32_t& x,
                         int32_t& y);

// btndef: the settings back to their defaults and the table emptied.
void clear_buttons(InteractionFloor& state);
// The game's reset: as btndef, and the button image released.
void reset_buttons(InteractionFloor& state);

}  // namespace kaleid
