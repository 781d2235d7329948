// Choices shown in the text window: the options drawn in their colours
// straight onto the display, and the selection by mouse and keyboard that
// the choice commands and custom-choice buttons are made of.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace kaleid {

struct TextFloor;

// One unit of an option's text where it is drawn.
struct OptionCell {
    int32_t x = 0, y = 0;
    uint8_t first = 0, second = 0;
};

struct ChoiceDisplayState {
    // The display as it was before the options were drawn: redrawing an
    // option in another colour starts from it, so that edges and shadows do
    // not darken with every hover.
    Surface backdrop;
    std::vector<std::vector<OptionCell>> options;
};

// Draws an option from cell (column, line) in the text window, wrapping at
// the window's columns with the kinsoku rule; afterwards (column, line) is
// the start of the line after it. Returns the option's cells and, in
// `first_line`, how many units its first line holds.
std::vector<OptionCell> draw_option_at_cell(TextFloor& state, const std::string& text, int32_t column,
                                            int32_t& line, uint32_t rgb, int32_t& first_line);
// Draws an option at a pixel position on one line, without wrapping.
std::vector<OptionCell> draw_option_at_pixel(TextFloor& state, const std::string& text, int32_t x, int32_t y,
                                             uint32_t rgb);
// Draws laid-out cells again in another colour over the backdrop.
void redraw_option(TextFloor& state, const std::vector<OptionCell>& cells, uint32_t rgb);
// The backdrop becomes the display as it is now.
void keep_choice_backdrop(TextFloor& state);

// Shows the options from (column, line) and waits for one: its index, −1
// when the right-click menu ended the choice, 0 when a reset became pending.
int32_t select_option(TextFloor& state, std::span<const std::string> texts, int32_t column, int32_t line);

// A custom choice's option as a button, in its normal or hover colour.
void draw_custom_choice(TextFloor& state, int32_t option, int32_t x, int32_t y, bool hovered);

}  // namespace kaleid
