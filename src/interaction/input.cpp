#include "interaction/input.h"

#include "engine/engine_state.h"
#include "platform/messages.h"

namespace kaleid {

void record_input_message(EngineState& state, const Message& message) {
    InputState& input = state.input;
    input.last_message = static_cast<int32_t>(message.kind);
    switch (message.kind) {
        case MessageKind::MouseMove:
        case MessageKind::LeftDown:
        case MessageKind::RightDown:
            input.mouse_x = message.x;
            input.mouse_y = message.y;
            break;
        case MessageKind::LeftUp:
            input.mouse_x = message.x;
            input.mouse_y = message.y;
            input.left_click = true;
            break;
        case MessageKind::RightUp:
            input.mouse_x = message.x;
            input.mouse_y = message.y;
            input.right_click = true;
            break;
        default: break;
    }
}

void reset_input(EngineState& state) {
    state.input.left_click = false;
    state.input.right_click = false;
}

}  // namespace kaleid
