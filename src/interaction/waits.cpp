#include "interaction/waits.h"

#include "engine/engine_state.h"
#include "interaction/input.h"
#include "platform/platform.h"
#include "shell/lifecycle.h"
#include "sound/sounds.h"

namespace kaleid {

void window_procedure(EngineState& state, const Message& message) {
    if (message.kind == MessageKind::Close) {
        request_close(state);
        return;
    }
    if (message.kind == MessageKind::Timer) {
        sound_housekeeping(state);
        return;
    }
    if (message.kind == MessageKind::LeftUp) stop_clicked_voice(state);
    record_input_message(state, message);
}

void pump_one(EngineState& state) {
    state.backend->sleep_ms(2);
    Message message;
    if (take_message(state.backend->queue(), message)) window_procedure(state, message);
}

void wait_ms(EngineState& state, int32_t ms) {
    int64_t deadline = state.backend->now_ms() + ms;
    while (state.backend->now_ms() < deadline) pump_one(state);
}

}  // namespace kaleid
