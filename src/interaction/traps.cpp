#include "interaction/traps.h"

#include "engine/engine_state.h"
#include "engine/labels.h"
#include "interaction/input.h"
#include "platform/platform.h"
#include "text/modes.h"

namespace kaleid {

void poll_traps(EngineState& state) {
    TrapState& traps = state.traps;
    InputState& input = state.input;
    if (traps.timer.on) {
        TimerTrap& t = traps.timer;
        if (!t.label.empty() && state.backend->now_ms() >= t.deadline_ms && t.state != 2) {
            if (t.state == 1) {
                t.state = 2;
            } else if (t.state == 0) {
                std::string label = std::move(t.label);
                t.label.clear();
                jump_to_label(state, label);
            }
        }
        return;
    }
    ClickTrap& t = traps.click;
    if (t.label.empty()) return;
    auto fire = [&]() {
        input.left_click = false;
        input.right_click = false;
        if (t.state == 1) {
            t.state = 2;
        } else if (t.state == 0) {
            std::string label = std::move(t.label);
            t.label.clear();
            jump_to_label(state, label);
        }
    };
    if (remove_message(state.backend->queue(), MessageKind::LeftUp)) {
        if (t.state != 2) fire();
        return;
    }
    bool clicked = (t.in_skip && skip_mode_on(state)) || input.left_click || (input.right_click && t.right_click);
    if (clicked && t.state != 2) fire();
}

void clear_click_trap_label(EngineState& state) { state.traps.click.label.clear(); }

void reset_traps(EngineState& state) { state.traps = TrapState{}; }

}  // namespace kaleid
