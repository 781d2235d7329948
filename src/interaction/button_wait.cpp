/*
 * Holds the script at the button table until a click, key, wheel turn, time-out or mode change
 * yields a result code. button_wait lets start settle the modes and drop old input, then loops:
 * before_message tests what needs no input, one message goes through the host's window procedure,
 * and handle judges that message together with state.input. Wait.hovered links the steps: mouse
 * moves set it, and a click turns it into the button's id. Keyboard steps move the pointer and
 * leave the hovering to the mouse message.
 */
#include "interaction/button_wait.h"

#include <optional>

#include "engine/choose_rule.h"
#include "engine/host.h"
#include "engine/modes.h"
#include "graphics/animation.h"
#include "graphics/effects.h"
#include "interaction/button_states.h"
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
    bool texts_drawn = false;
    bool keep_window = false;
    KeyStepper keys;
    KeyReportWait reports;
};

// Null for −1 and any other index outside the table. The pointer is good only until the table
// changes.
const Button* button(InteractionFloor& state, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(state.buttons.table.size())) return nullptr;
    return &state.buttons.table[static_cast<size_t>(index)];
}

// The old button goes back to normal before the new one lights up, so the hovered look ends on top
// where they overlap. An index of −1 on either side draws nothing, and an unchanged index costs no
// redraw.
void hover(InteractionFloor& state, Wait& wait, int32_t index) {
    if (index == wait.hovered) return;
    draw_button_state(state, wait.hovered, false);
    draw_button_state(state, index, true);
    wait.hovered = index;
}

// In this state start leaves skip mode on unless a click was queued, and the host may end the wait
// by itself.
bool reading_like_text(const InteractionFloor& state) {
    return state.buttons.text_button_mode && !state.buttons.select_button_mode;
}

// Results returned without passing through here do not measure the elapsed time.
int32_t finish(InteractionFloor& state, const Wait& wait, int32_t result) {
    // Option texts drawn into the text window make a page of their own.
    if (wait.texts_drawn && !state.buttons.select_button_mode) state.host->end_text_page(state);
    state.buttons.last_wait_time = static_cast<int32_t>(state.backend->now_ms() - wait.start);
    return result;
}

// The click is used up here. Away from all buttons it gives 0.
int32_t clicked(InteractionFloor& state, const Wait& wait) {
    state.input.left_click = false;
    const Button* b = button(state, wait.hovered);
    return finish(state, wait, b ? b->id : 0);
}

void start(InteractionFloor& state, Wait& wait) {
    ButtonState& buttons = state.buttons;
    MessageQueue& queue = state.backend->queue();
    // Noted before the modes are changed below; before_message compares against these values.
    wait.skip_at_start = skip_mode_on(state);
    wait.auto_at_start = auto_mode_on(state);
    if (!buttons.text_button_mode || buttons.select_button_mode) set_skip_mode(state, false);
    if (buttons.select_button_mode) remove_message(queue, MessageKind::Command);
    // While reading, a mouse release already in the queue stops skip and auto mode instead of
    // answering the wait.
    bool left_waiting = reading_like_text(state) && remove_message(queue, MessageKind::LeftUp);
    bool right_waiting = reading_like_text(state) && remove_message(queue, MessageKind::RightUp);
    if (left_waiting || right_waiting) {
        set_skip_mode(state, false);
        set_auto_mode(state, false);
    }
    // Input from before the wait must not choose a button. The click flags are cleared after
    // pump_one, so one set while it runs is dropped as well.
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::RightUp);
    remove_all_messages(queue, MessageKind::Char);
    pump_one(state);
    clear_clicks(state);
    wait.texts_drawn = draw_normal_states(state);
}

bool timed_out(InteractionFloor& state, const Wait& wait) {
    const ButtonState& buttons = state.buttons;
    // A negative limit means none. With a limit of 500, a wait of 500 ms goes on and one of 501 ms
    // is over.
    if (buttons.timeout_ms < 0 || state.backend->now_ms() - wait.start <= buttons.timeout_ms) return false;
    return !(buttons.timeout_waits_voice && sound_channel_playing(state, VoiceChannel));
}

// With area_y 100 the pointer leaves at y = 99; with −400 it leaves at y = 401. Zero turns the
// test off. The 64-bit negation keeps the lowest 32-bit value from overflowing.
bool left_the_area(const InteractionFloor& state, int32_t y) {
    int32_t area = state.buttons.area_y;
    return (area > 0 && y < area) || (area < 0 && int64_t{y} > -int64_t{area});
}

int32_t leave_area(InteractionFloor& state, const Wait& wait) {
    if (!wait.keep_window) {
        const int32_t w = state.script.screen_width, h = state.script.screen_height;
        show_instant(state, {0, 0, w - 1, h - 1});
    }
    return finish(state, wait, -4);
}

void move_to_button(InteractionFloor& state, int32_t index) {
    const Button* b = button(state, index);
    if (!b) return;
    int32_t x = 0, y = 0;
    // wait.hovered is not touched here; it follows when a mouse move reaches handle.
    button_pointer_spot(state, state.buttons, *b, x, y);
    state.backend->warp_mouse(x, y);
}

// A message's share of the wait: its result, or nothing to go on.
std::optional<int32_t> handle(InteractionFloor& state, Wait& wait, const Message& message) {
    const KeyReports& reports = state.input.reports;
    if (message.kind == MessageKind::MouseMove) {
        // Tested before hovering, so no button lights up on the way out.
        if (left_the_area(state, message.y)) return leave_area(state, wait);
        hover(state, wait, button_under(state, state.buttons, message.x, message.y));
    }
    if (!reports.report_cursor) {
        int32_t step = key_step(state, wait.keys, message);
        if (step != 0) move_to_button(state, step_button(state.buttons, wait.hovered, step));
    }
    // A reported key wins over a click seen in the same turn.
    int32_t code = poll_key_reports(state, wait.reports, wait.hovered >= 0);
    if (code != 0) return finish(state, wait, code);
    // With held_is_click, the button being down is enough; no finished click is needed.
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

// Auto-click aims at the first button, where a click on it lands; --choose
// clicks the button its rule picks.
void tell_where_to_click(InteractionFloor& state) {
    // Without buttons there is no row to aim at, yet the wait still runs and a click gives 0.
    if (state.buttons.table.empty()) {
        state.backend->waiting_for_click();
        return;
    }
    int32_t x = 0, y = 0;
    if (choosing(state)) {
        const int32_t count = static_cast<int32_t>(state.buttons.table.size());
        button_pointer_spot(state, state.buttons, state.buttons.table[static_cast<size_t>(choose_option(state, count))],
                            x, y);
        state.backend->click_at(x, y);
        return;
    }
    button_pointer_spot(state, state.buttons, state.buttons.table.front(), x, y);
    state.backend->waiting_for_click_at(x, y);
}

// The steps of one turn of the loop before a message is taken; a result
// ends the wait.
std::optional<int32_t> before_message(InteractionFloor& state, const Wait& wait) {
    const KeyReports& reports = state.input.reports;
    if (reports.report_skip_change && skip_mode_on(state) != wait.skip_at_start) return finish(state, wait, -60);
    if (reports.report_skip_change && auto_mode_on(state) != wait.auto_at_start) return finish(state, wait, -61);
    // The host is asked twice, with false before the time-out and with true after it, so a
    // time-out in the same turn beats the second question.
    if (reading_like_text(state) && state.host->reading_ends_wait(state, wait.start, false)) return 0;
    if (state.interpreter.reset_pending) return 0;
    if (timed_out(state, wait)) {
        // The limit itself is stored, not the time measured: a limit of 500 noticed at 503 ms is
        // kept as 500.
        state.buttons.last_wait_time = state.buttons.timeout_ms;
        // −2 already means wheel up when the wheel is reported, so the time-out moves to −5.
        return reports.report_wheel ? -5 : -2;
    }
    if (reading_like_text(state) && state.host->reading_ends_wait(state, wait.start, true)) return 0;
    return std::nullopt;
}

}  // namespace

int32_t button_wait(InteractionFloor& state, bool keep_window) {
    Wait wait;
    wait.keep_window = keep_window;
    start(state, wait);
    // wait.start is not set yet, so the current time is passed instead.
    if (reading_like_text(state) && state.host->reading_ends_wait(state, state.backend->now_ms(), false)) return 0;
    if (!state.input.mode_verso) {
        int32_t x = 0, y = 0;
        state.backend->mouse_position(x, y);
        // A made-up move at the pointer's place lights the button already under it, without
        // waiting for the mouse to stir.
        post_message(state.backend->queue(), {MessageKind::MouseMove, x, y, 0});
    }
    // Time counts from here, so drawing the normal states is not charged to the limit.
    wait.start = state.backend->now_ms();
    tell_where_to_click(state);
    for (;;) {
        if (std::optional<int32_t> result = before_message(state, wait)) return *result;
        state.backend->sleep_ms(2);
        Message message;
        // At most one message per turn, so the time-out and the animation get their share even
        // when many are queued.
        if (take_message(state.backend->queue(), message)) {
            // Comes before handle, which reads the click flags in state.input.
            state.host->window_procedure(state, message);
            if (std::optional<int32_t> result = handle(state, wait, message)) return *result;
        }
        animate_layers(state);
    }
}

}  // namespace kaleid
