// Up and Down as the choice and button waits read them: held, or just
// pressed (a press shorter than one step still counts once), repeating
// every 125 ms while held.
#pragma once

#include <cstdint>

namespace kaleid {

struct InteractionFloor;
struct Message;

struct KeyStepper {
    int64_t last_step_ms = INT64_MIN / 2;
};

constexpr int32_t KeyRepeatMs = 125;

// The key is held, or `message` is its press.
bool key_pressed(InteractionFloor& state, const Message& message, int32_t vk);
// −1 for Up, +1 for Down, 0 when neither is due after `message`.
int32_t key_step(InteractionFloor& state, KeyStepper& stepper, const Message& message);

}  // namespace kaleid
