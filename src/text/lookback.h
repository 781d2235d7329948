// The lookback screen: one logged page at a time in the text window's area,
// in the lookback colour, with an older and a newer button.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace kaleid {

struct TextFloor;

struct LookbackState {
    uint8_t color[3] = {255, 255, 64};  // red, green, blue
    // Older highlighted, older normal, newer highlighted, newer normal.
    std::array<Surface, 4> buttons;
    bool buttons_loaded = false;  // lookbackbutton ran
    bool use_sprites = false;     // lookbacksp: the buttons are these sprites
    int32_t older_sprite = 0, newer_sprite = 0;
    bool showing = false;  // the composition leaves the page's text out
};

// Lets the player page back through the log until they leave; does nothing
// but the refused sound when no page was committed.
void show_lookback(TextFloor& state);
// The system's arrow pictures, unless the script gave its own buttons.
void load_default_lookback_buttons(TextFloor& state);
// Loads the four button pictures from their tags.
void load_lookback_buttons(TextFloor& state, const std::array<std::string, 4>& tags);

}  // namespace kaleid
