#include "text/text_window.h"

#include "engine/engine_state.h"

namespace kaleid {

bool text_page_is_empty(const EngineState& state) {
    return state.text_window.column == 0 && state.text_window.line == 0;
}
int32_t text_window_line(const EngineState& state) { return state.text_window.line; }
int32_t text_window_line_count(const EngineState& state) { return state.text_window.line_count; }

}  // namespace kaleid
