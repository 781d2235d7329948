// The text window record: geometry of the character cells and the pen.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

struct TextWindow {
    int32_t text_left = 21;
    int32_t text_top = 16;
    int32_t columns = 23;
    int32_t lines = 16;
    int32_t font_width = 26;
    int32_t font_height = 26;
    int32_t pitch_x = 26;
    int32_t pitch_y = 28;
    int32_t text_speed = 20;  // ms per character; -1: the player's speed level
    int32_t column = 0;
    int32_t line = 0;
    bool vertical = false;
};

bool text_page_is_empty(const EngineState& state);
int32_t text_window_line(const EngineState& state);
int32_t text_window_line_count(const EngineState& state);
// The pen position of the next character, without the ruby offset.
void text_cursor_position(const EngineState& state, int32_t& x, int32_t& y);
void reset_text_window(EngineState& state);

}  // namespace kaleid
