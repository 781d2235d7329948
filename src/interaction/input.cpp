/*
 * Turns window messages into the click, wheel and last-message fields of InputState, which waits
 * and traps read later. Whether a key is held is not recorded here but asked of the backend at the
 * moment of the call. A click flag stays set until clear_clicks or a firing click trap resets it,
 * so a click can still be seen some time after its message was handled.
 */
#include "interaction/input.h"

#include "engine/modes.h"
#include "interaction/floor.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "sound/sounds.h"

namespace kaleid {

bool key_down(InteractionFloor& state, int32_t vk) { return state.backend->has_focus() && state.backend->key_down(vk); }

bool ctrl_held(InteractionFloor& state) {
    if (!key_down(state, vk::Control)) return false;
    return !state.input.ctrl_alt || key_down(state, vk::Menu);
}

void record_input_message(InteractionFloor& state, const Message& message) {
    InputState& input = state.input;
    // Timer messages leave last_message alone, so it keeps naming the last message of another
    // kind.
    if (message.kind != MessageKind::Timer) input.last_message = static_cast<int32_t>(message.kind);
    switch (message.kind) {
        case MessageKind::MouseMove:
            input.last_param = message.x;
            input.last_y = message.y;
            break;
        case MessageKind::LeftDown:
        case MessageKind::RightDown:
            // A press records only the position; the click flags wait for the release.
            input.last_param = message.x;
            input.last_y = message.y;
            input.click_x = message.x;
            input.click_y = message.y;
            break;
        case MessageKind::LeftUp:
        case MessageKind::RightUp:
            input.last_param = message.x;
            input.last_y = message.y;
            // A click that only ends skip or auto mode is used up by that.
            if (skip_mode_on(state) || auto_mode_on(state)) {
                // Leaves before the click flags are set, so no wait or trap sees this release;
                // click_x and click_y keep the position of the press.
                set_skip_mode(state, false);
                set_auto_mode(state, false);
                break;
            }
            if (message.kind == MessageKind::LeftUp) {
                input.left_click = true;
                stop_clicked_voice(state);
            } else {
                input.right_click = true;
            }
            input.click_x = message.x;
            input.click_y = message.y;
            break;
        case MessageKind::Char:
            set_skip_mode(state, false);
            input.last_param = message.param;
            // Space and Enter act as a left click, but click_x and click_y still hold the position
            // of the last mouse click.
            if (message.param == ' ' || message.param == '\r') input.left_click = true;
            break;
        case MessageKind::Wheel:
            input.last_param = message.param;
            input.wheel_turn = message.param;
            break;
        default: break;
    }
}

void clear_clicks(InteractionFloor& state) {
    state.input.left_click = false;
    state.input.right_click = false;
}

void clear_button_key_reports(InteractionFloor& state) {
    KeyReports& r = state.input.reports;
    // Everything is reset by assigning a fresh KeyReports, so these two switches, which scripts
    // set in the Define phase, must be saved first and put back.
    bool wheel = r.report_wheel, esc_space = r.report_esc_space;
    r = KeyReports{};
    r.report_wheel = wheel;
    r.report_esc_space = esc_space;
}

}  // namespace kaleid
