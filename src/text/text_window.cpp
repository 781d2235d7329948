#include "text/text_window.h"

#include "engine/engine_state.h"

namespace kaleid {

bool text_page_is_empty(const EngineState& state) {
    return state.text_window.column == 0 && state.text_window.line == 0;
}
int32_t text_window_line(const EngineState& state) { return state.text_window.line; }
int32_t text_window_line_count(const EngineState& state) { return state.text_window.lines; }

void text_cursor_position(const EngineState& state, int32_t& x, int32_t& y) {
    const TextWindow& w = state.text_window;
    if (w.vertical) {
        x = w.text_left + (w.columns - w.line - 1) * w.pitch_x;
        y = w.text_top + w.column * w.pitch_y;
    } else {
        x = w.text_left + w.column * w.pitch_x;
        y = w.text_top + w.line * w.pitch_y;
    }
}

void reset_text_window(EngineState& state) { state.text_window = TextWindow{}; }

}  // namespace kaleid
