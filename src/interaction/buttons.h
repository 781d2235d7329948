// The button table the button waits react to, and the settings that shape
// those waits. Custom-choice buttons are the kind built so far; the others
// keep their fields so that the table reads the same for every kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

struct InteractionFloor;

constexpr int32_t ButtonCapacity = 511;

struct Button {
    int32_t id = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t right = 0, bottom = 0;  // inclusive
    // Custom-choice buttons: src_x = −1 − option; sprite buttons: src_y < 0.
    int32_t src_x = 0, src_y = 0;
    std::string script;
};

struct ButtonState {
    std::vector<Button> table;
    Surface picture;  // what btndef loaded: the buttons' and blt's source
    int32_t mask_threshold = -1;
    int32_t timeout_ms = -1;
    bool timeout_waits_voice = false;
    int32_t area_y = 0;
    bool held_is_click = false;
    int32_t last_wait_time = 0;
    bool text_button_mode = false;
    bool select_button_mode = false;
};

bool is_custom_choice_button(const Button& button);
int32_t custom_choice_option(const Button& button);

// Appends a button with its right and bottom worked out; a full table is a
// script error.
void append_button(InteractionFloor& state, Button button);
// The button under (x, y), borders included: among those whose id passes the
// mask, the last one defined; −1 for none.
int32_t button_at(const ButtonState& buttons, int32_t x, int32_t y);
// The button the keyboard moves to from `hovered` (−1: none), one step up
// (−1) or down (+1), among those at a positive position; −1 when none is.
int32_t step_button(const ButtonState& buttons, int32_t hovered, int32_t step);

}  // namespace kaleid
