// How a button looks while the pointer is away from it and while it is over
// it: a copy from the button image, a sprite's second cell, an extended
// button's sprite commands, or an option text in the hover colour.
#pragma once

#include <cstdint>
#include <string_view>

namespace kaleid {

struct InteractionFloor;

// Draws the button at `index` of the table in one of its two states; an
// index outside the table draws nothing.
void draw_button_state(InteractionFloor& state, int32_t index, bool hovered);
// Every button in its normal state, as a wait begins; true when option texts
// were drawn.
bool draw_normal_states(InteractionFloor& state);
// Runs an extended button's command string over the sprites (sprite
// numbers that are no sprite's are passed over).
void apply_button_script(InteractionFloor& state, std::string_view script);

}  // namespace kaleid
