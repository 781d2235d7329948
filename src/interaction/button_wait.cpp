#include "interaction/button_wait.h"

#include <optional>

#include "engine/host.h"
#include "engine/modes.h"
#include "graphics/animation.h"
#include "interaction/buttons.h"
#include "interaction/floor.h"
#include "interaction/input.h"
#include "interaction/key_reports.h"
#include "interaction/key_steps.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/sound_state.h"

namespace kaleid {
namespace {

struct Wait {
    int64_t start = 0;
    int32_t hovered = -1;  // index into the table
    bool skip_at_start = false;
    bool auto_at_start = false;
    KeyStepper keys;
    KeyReportWait reports;
};

const Button* button(InteractionFloor& state, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(state.buttons.table.size())) return nullptr;
    return &state.buttons.table[static_cast<size_t>(index)];
}

// Only custom-choice buttons have states of their own so far.
void draw_state(InteractionFloor& state, int32_t index, bool hovered) {
    const Button* b = button(state, index);
    if (!b || !is_custom_choice_button(*b)) return;
    state.host->draw_choice_button(state, custom_choice_option(*b), b->left, b->top, hovered);
}

void draw_normal_states(InteractionFloor& state) {
    bool first = true;
    for (int32_t i = 0; i < static_cast<int32_t>(state.buttons.table.size()); ++i) {
        if (!is_custom_choice_button(state.buttons.table[static_cast<size_t>(i)])) continue;
        if (first) state.host->begin_choice_buttons(state);
        first = false;
        draw_state(state, i, false);
    }
}

void hover(InteractionFloor& state, Wait& wait, int32_t index) {
    if (index == wait.hovered) return;
    draw_state(state, wait.hovered, false);
    draw_state(state, index, true);
    wait.hovered = index;
}

int32_t finish(InteractionFloor& state, const Wait& wait, int32_t result) {
    state.buttons.last_wait_time = static_cast<int32_t>(state.backend->now_ms() - wait.start);
    return result;
}

int32_t clicked(InteractionFloor& state, const Wait& wait) {
    state.input.left_click = false;
    const Button* b = button(state, wait.hovered);
    return finish(state, wait, b ? b->id : 0);
}

bool reading_like_text(const InteractionFloor& state) {
    return state.buttons.text_button_mode && !state.buttons.select_button_mode;
}

void start(InteractionFloor& state, Wait& wait) {
    ButtonState& buttons = state.buttons;
    MessageQueue& queue = state.backend->queue();
    wait.skip_at_start = skip_mode_on(state);
    wait.auto_at_start = auto_mode_on(state);
    if (!buttons.text_button_mode || buttons.select_button_mode) set_skip_mode(state, false);
    if (buttons.select_button_mode) remove_message(queue, MessageKind::Command);
    bool left_waiting = reading_like_text(state) && remove_message(queue, MessageKind::LeftUp);
    bool right_waiting = reading_like_text(state) && remove_message(queue, MessageKind::RightUp);
    if (left_waiting || right_waiting) {
        set_skip_mode(state, false);
        set_auto_mode(state, false);
    }
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::RightUp);
    remove_all_messages(queue, MessageKind::Char);
    pump_one(state);
    clear_clicks(state);
    draw_normal_states(state);
}

bool timed_out(InteractionFloor& state, const Wait& wait) {
    const ButtonState& buttons = state.buttons;
    if (buttons.timeout_ms < 0 || state.backend->now_ms() - wait.start <= buttons.timeout_ms) return false;
    return !(buttons.timeout_waits_voice && sound_channel_playing(state, VoiceChannel));
}

bool left_the_area(const InteractionFloor& state, int32_t y) {
    int32_t area = state.buttons.area_y;
    return (area > 0 && y < area) || (area < 0 && y > -area);
}

void move_to_button(InteractionFloor& state, int32_t index) {
    const Button* b = button(state, index);
    if (b) state.backend->warp_mouse(b->left, b->top);
}

// A message's share of the wait: its result, or nothing to go on.
std::optional<int32_t> handle(InteractionFloor& state, Wait& wait, const Message& message) {
    const KeyReports& reports = state.input.reports;
    if (message.kind == MessageKind::MouseMove) {
        if (left_the_area(state, message.y)) return finish(state, wait, -4);
        hover(state, wait, button_at(state.buttons, message.x, message.y));
    }
    if (!reports.report_cursor) {
        int32_t step = key_step(state, wait.keys, message);
        if (step != 0) move_to_button(state, step_button(state.buttons, wait.hovered, step));
    }
    int32_t code = poll_key_reports(state, wait.reports, wait.hovered >= 0);
    if (code != 0) return finish(state, wait, code);
    if (state.buttons.held_is_click && key_down(state, vk::LeftButton)) return clicked(state, wait);
    if (state.input.left_click) return clicked(state, wait);
    if (reports.report_wheel && message.kind == MessageKind::Wheel)
        return finish(state, wait, message.param > 0 ? -2 : -3);
    if (state.input.right_click) {
        state.input.right_click = false;
        return finish(state, wait, -1);
    }
    return std::nullopt;
}

}  // namespace

int32_t button_wait(InteractionFloor& state) {
    Wait wait;
    start(state, wait);
    if (!state.input.mode_verso) {
        int32_t x = 0, y = 0;
        state.backend->mouse_position(x, y);
        post_message(state.backend->queue(), {MessageKind::MouseMove, x, y, 0});
    }
    wait.start = state.backend->now_ms();
    if (state.buttons.table.empty()) {
        state.backend->waiting_for_click();
    } else {
        const Button& first = state.buttons.table.front();
        state.backend->waiting_for_click_at(first.left, first.top);
    }
    const KeyReports& reports = state.input.reports;
    for (;;) {
        if (reports.report_skip_change && skip_mode_on(state) != wait.skip_at_start) return finish(state, wait, -60);
        if (reports.report_skip_change && auto_mode_on(state) != wait.auto_at_start) return finish(state, wait, -61);
        if (state.interpreter.reset_pending) return 0;
        if (timed_out(state, wait)) {
            state.buttons.last_wait_time = state.buttons.timeout_ms;
            return reports.report_wheel ? -5 : -2;
        }
        state.backend->sleep_ms(2);
        Message message;
        if (take_message(state.backend->queue(), message)) {
            state.host->window_procedure(state, message);
            if (std::optional<int32_t> result = handle(state, wait, message)) return *result;
        }
        animate_layers(state);
    }
}

}  // namespace kaleid
