#include "interaction/waits.h"

#include "engine/engine_state.h"
#include "graphics/animation.h"
#include "interaction/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "shell/lifecycle.h"
#include "shell/window_timer.h"
#include "text/click_wait.h"
#include "text/modes.h"
#include "sound/sounds.h"

namespace kaleid {

void window_procedure(EngineState& state, const Message& message) {
    switch (message.kind) {
        case MessageKind::Close: request_close(state); return;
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

namespace {

bool dispatch_one(EngineState& state, Message& message) {
    if (!take_message(state.backend->queue(), message)) return false;
    window_procedure(state, message);
    return true;
}

}  // namespace

bool pump_one(EngineState& state) {
    state.backend->sleep_ms(2);
    Message message;
    bool handled = dispatch_one(state, message);
    animate_layers(state);
    return handled;
}

void wait_ms(EngineState& state, int32_t ms) {
    int64_t deadline = state.backend->now_ms() + ms;
    while (state.backend->now_ms() < deadline) pump_one(state);
}

void timed_wait(EngineState& state, int32_t ms, bool skippable) {
    MessageQueue& queue = state.backend->queue();
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::Char);
    int64_t deadline = state.backend->now_ms() + ms;
    bool enter_seen = false;
    if (skippable) state.backend->waiting_for_click();
    for (;;) {
        state.backend->sleep_ms(2);
        Message message;
        if (dispatch_one(state, message)) {
            if (skippable && message.kind == MessageKind::LeftUp) break;
            if (skippable && ctrl_held(state)) break;
            if (key_down(state, vk::Return)) {
                enter_seen = true;
            } else if (enter_seen && skippable) {
                break;
            }
        }
        if (skippable && skip_mode_on(state)) break;
        animate_layers(state);
        if (state.backend->now_ms() >= deadline) break;
    }
}

}  // namespace kaleid
