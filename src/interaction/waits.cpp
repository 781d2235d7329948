/*
 * Both waits fix a deadline from the backend clock once and then handle messages until it is
 * reached. timed_wait runs its own loop instead of pump_one because it must look at each message
 * to decide whether to end early.
 */
#include "interaction/waits.h"

#include "engine/host.h"
#include "engine/modes.h"
#include "graphics/animation.h"
#include "interaction/floor.h"
#include "interaction/input.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace kaleid {

void wait_ms(InteractionFloor& state, int32_t ms) {
    int64_t deadline = state.backend->now_ms() + ms;
    while (state.backend->now_ms() < deadline) pump_one(state);
}

void timed_wait(InteractionFloor& state, int32_t ms, bool skippable) {
    MessageQueue& queue = state.backend->queue();
    // A click or character queued earlier would otherwise end a `delay` as soon as it began.
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::Char);
    int64_t deadline = state.backend->now_ms() + ms;
    bool enter_seen = false;
    if (skippable) state.backend->waiting_for_click();
    for (;;) {
        state.backend->sleep_ms(2);
        Message message;
        if (take_message(queue, message)) {
            // Handled before the tests below, so the message that ends the wait has still gone
            // through the window procedure.
            state.host->window_procedure(state, message);
            if (skippable && message.kind == MessageKind::LeftUp) break;
            if (skippable && ctrl_held(state)) break;
            // Enter ends the wait on release: it must be seen down after one message and up after
            // a later one.
            if (key_down(state, vk::Return)) {
                enter_seen = true;
            } else if (enter_seen && skippable) {
                break;
            }
        }
        if (skippable && skip_mode_on(state)) break;
        animate_layers(state);
        // Tested last, so even a wait of 0 ms sleeps once, takes a queued message and animates the
        // layers.
        if (state.backend->now_ms() >= deadline) break;
    }
}

}  // namespace kaleid
