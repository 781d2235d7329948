// What the window messages leave behind for the waits and scripts to read.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;
struct Message;

struct InputState {
    int32_t last_message = 0;
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    bool left_click = false;
    bool right_click = false;
};

// The window procedure's share of a message: records mouse and key input.
void record_input_message(EngineState& state, const Message& message);
void reset_input(EngineState& state);

}  // namespace kaleid
