/*
 * Combines the message just handled with the live key state, so a key already released by now
 * still counts, and spaces the steps by the time kept in the caller's KeyStepper.
 */
#include "interaction/key_steps.h"

#include "interaction/floor.h"
#include "interaction/input.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace kaleid {

bool key_pressed(InteractionFloor& state, const Message& message, int32_t vk) {
    if (message.kind == MessageKind::KeyDown && message.param == vk) return true;
    return key_down(state, vk);
}

int32_t key_step(InteractionFloor& state, KeyStepper& stepper, const Message& message) {
    // Up wins when both keys are down.
    int32_t step = key_pressed(state, message, vk::Up) ? -1 : key_pressed(state, message, vk::Down) ? 1 : 0;
    if (step == 0) return 0;
    int64_t now = state.backend->now_ms();
    // A press within 125 ms of the last step is dropped, not kept for later: after a step at 1000,
    // one at 1100 gives 0 and one at 1125 steps. The stepper's very low starting time lets the
    // first press through.
    if (now - stepper.last_step_ms < KeyRepeatMs) return 0;
    stepper.last_step_ms = now;
    return step;
}

}  // namespace kaleid
