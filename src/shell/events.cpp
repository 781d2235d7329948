/*
 * Routes each message of the main window to its handler and supplies the step that waits repeat: a
 * short sleep, at most one message, then the animation tick. Input and menu command messages are
 * recorded for the input layer before the window reacts to them; close and timer messages are not
 * recorded here. A confirmed close throws through the pump, so that step ends without its tick.
 */
#include "shell/events.h"

#include "graphics/animation.h"
#include "interaction/input.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/dialog_hooks.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"
#include "shell/main_window.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_model.h"
#include "shell/window_timer.h"
#include "sound/sounds.h"
#include "text/click_wait.h"

namespace kaleid {
namespace {

void character(EngineState& state, const Message& message) {
    record_input_message(state, message);
    // The skip is posted, not run here, so it takes the same path as a click on the menu item, in
    // a later step.
    if (message.param == 'n') post_message(state.backend->queue(), {MessageKind::Command, 0, 0, menu_id::Skip});
    if (message.param == 'd' && state.script.source == 1) open_debug_window(state);
}

}  // namespace

void window_procedure(EngineState& state, const Message& message) {
    switch (message.kind) {
        case MessageKind::Close: request_close(state, message); return;
        case MessageKind::Timer:
            // A timer message still queued after the timer was stopped does nothing.
            if (window_timer_running(state)) sound_housekeeping(state);
            return;
        case MessageKind::Command:
            record_input_message(state, message);
            run_menu_command(state, message.param);
            return;
        case MessageKind::Char: character(state, message); return;
        case MessageKind::MouseMove:
            record_input_message(state, message);
            menu_follows_pointer(state, message.y);
            return;
        case MessageKind::KeyDown:
            record_input_message(state, message);
            publish_f10_capture(state);
            return;
        case MessageKind::KeyUp:
            record_input_message(state, message);
            if (message.param == vk::Menu) menu_on_alt_release(state);
            return;
        default: record_input_message(state, message);
    }
}

bool pump_one_message(EngineState& state) {
    state.backend->sleep_ms(2);
    Message message;
    bool handled = take_message(state.backend->queue(), message);
    if (handled) window_procedure(state, message);
    // Runs on an empty queue too, so animation goes on while no input comes.
    animate_layers(state);
    return handled;
}

}  // namespace kaleid
