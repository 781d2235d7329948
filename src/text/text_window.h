// The text window record: geometry, the cursor's column and line.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

struct TextWindow {
    int32_t column = 0;
    int32_t line = 0;
    int32_t line_count = 20;
};

bool text_page_is_empty(const EngineState& state);
int32_t text_window_line(const EngineState& state);
int32_t text_window_line_count(const EngineState& state);

}  // namespace kaleid
