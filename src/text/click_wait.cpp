#include "text/click_wait.h"

#include "engine/engine_state.h"
#include "interaction/input.h"
#include "interaction/waits.h"
#include "platform/platform.h"
#include "text/modes.h"

namespace kaleid {

bool is_skipping(EngineState& state) { return skip_mode_on(state) || ctrl_held(state); }

int32_t character_delay(const EngineState&, int32_t text_speed) { return text_speed < 0 ? 10 : text_speed; }

void click_wait(EngineState& state, int32_t, int32_t, int32_t) {
    clear_clicks(state);
    if (is_skipping(state)) return;
    state.backend->waiting_for_click();
    while (!state.input.left_click) pump_one(state);
    clear_clicks(state);
}

}  // namespace kaleid
