#include "shell/events.h"

#include "graphics/animation.h"
#include "interaction/input.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"
#include "shell/window_timer.h"
#include "sound/sounds.h"
#include "text/click_wait.h"

namespace kaleid {

void window_procedure(EngineState& state, const Message& message) {
    switch (message.kind) {
        case MessageKind::Close: request_close(state, message); return;
        case MessageKind::Timer:
            if (window_timer_running(state)) sound_housekeeping(state);
            return;
        case MessageKind::Command:
            record_input_message(state, message);
            run_menu_command(state, message.param);
            return;
        case MessageKind::Char:
            record_input_message(state, message);
            if (message.param == 'n') post_message(state.backend->queue(), {MessageKind::Command, 0, 0, MenuSkip});
            return;
        default: record_input_message(state, message);
    }
}

void run_menu_command(EngineState& state, int32_t command) {
    switch (command) {
        case MenuSkip: request_skip_mode(state); break;
        case MenuPageDisplayOn: set_page_display(state, true); break;
        case MenuPageDisplayOff: set_page_display(state, false); break;
        case MenuAutoMode: set_auto_mode(state, true); break;
        default: break;
    }
}

bool pump_one_message(EngineState& state) {
    state.backend->sleep_ms(2);
    Message message;
    bool handled = take_message(state.backend->queue(), message);
    if (handled) window_procedure(state, message);
    animate_layers(state);
    return handled;
}

}  // namespace kaleid
