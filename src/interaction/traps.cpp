/*
 * Lets a script be interrupted by a click or a deadline. The commands store a label and a state in
 * TrapState; poll_traps later checks the condition and jumps. The timer trap takes precedence:
 * while it is on, the click trap is not looked at. A jump empties the label, so a trap fires once
 * per arming, and one that comes due while stopped keeps its label until `resume` makes the jump.
 */
#include "interaction/traps.h"

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/modes.h"
#include "engine/readers.h"
#include "interaction/floor.h"
#include "interaction/input.h"
#include "platform/platform.h"

namespace kaleid {

namespace {

// A due trap: armed, it jumps once and is emptied; stopped, it remembers
// that it fired for `resume`.
void fire_trap(InteractionFloor& state, std::string& label, int32_t& trap_state) {
    if (trap_state == 1) {
        trap_state = 2;
    } else if (trap_state == 0) {
        // The label is moved out first, so the trap is already empty when the jump is made. A
        // moved-from string has no guaranteed content, hence the clear.
        std::string target = std::move(label);
        label.clear();
        jump_to_label(state, target);
    }
}

}  // namespace

void poll_traps(InteractionFloor& state) {
    TrapState& traps = state.traps;
    InputState& input = state.input;
    if (traps.timer.on) {
        TimerTrap& t = traps.timer;
        if (!t.label.empty() && state.backend->now_ms() >= t.deadline_ms && t.state != 2)
            fire_trap(state, t.label, t.state);
        return;
    }
    ClickTrap& t = traps.click;
    if (t.label.empty()) return;
    // Uses up the recorded clicks as well, so the click that fired the trap does not also answer a
    // later wait. This happens even when the trap is stopped and only remembers the click.
    auto fire = [&]() {
        input.left_click = false;
        input.right_click = false;
        fire_trap(state, t.label, t.state);
    };
    // Takes at most one release per poll straight from the queue, so record_input_message does not
    // see it. It is taken even in state 2, where nothing more fires.
    if (remove_message(state.backend->queue(), MessageKind::LeftUp)) {
        if (t.state != 2) fire();
        return;
    }
    // Covers clicks the window procedure has already recorded. With in_skip, skip mode alone
    // counts as a click; a right click counts only with right_click set.
    bool clicked = (t.in_skip && skip_mode_on(state)) || input.left_click || (input.right_click && t.right_click);
    if (clicked && t.state != 2) fire();
}

bool traps_armed(const InteractionFloor& state) { return state.traps.timer.on || !state.traps.click.label.empty(); }

bool traps_settled(const InteractionFloor& state) { return state.traps.timer.on || state.traps.click.label.empty(); }

void clear_click_trap_label(InteractionFloor& state) { state.traps.click.label.clear(); }

// The options survive a reset; only the labels go.
void reset_traps(InteractionFloor& state) {
    state.traps.click.label.clear();
    state.traps.timer.label.clear();
}

}  // namespace kaleid

namespace kaleid {
namespace {

void remove_clicks_and_characters(InteractionFloor& state) {
    // Input queued before the trap was armed would otherwise fire it at once: a release directly,
    // a Space or Enter character through left_click.
    remove_all_messages(state.backend->queue(), MessageKind::LeftUp);
    remove_all_messages(state.backend->queue(), MessageKind::Char);
}

// off, stop or resume of either trap; false for any other word.
bool control_trap(InteractionFloor& state, std::string& label, int32_t& trap_state) {
    std::string word = read_token(state);
    if (word == "off") {
        label.clear();
    } else if (word == "stop") {
        trap_state = 1;
    } else if (word == "resume") {
        // A pending jump is made now: `stop` sets 1, a click makes it 2, and `resume` sets 0,
        // empties the label and jumps. From state 1, `resume` only re-arms and the label stays.
        if (trap_state == 2) {
            trap_state = 0;
            std::string target = std::move(label);
            label.clear();
            jump_to_label(state, target);
        }
        trap_state = 0;
    } else {
        return false;
    }
    return true;
}

// The shared parser of the click traps after their options are set.
void parse_click_trap(InteractionFloor& state) {
    ClickTrap& t = state.traps.click;
    skip_blanks(state);
    if (current_byte(state) == '*') {
        std::string label = read_label(state);
        // With the timer trap on, poll_traps would return before reaching the click trap being
        // armed here.
        state.traps.timer.on = false;
        t.label = std::move(label);
        // Arming also cancels an earlier `stop` and any firing it remembered.
        t.state = 0;
        remove_clicks_and_characters(state);
        return;
    }
    if (!control_trap(state, t.label, t.state))
        report_error(state, "エラー", msg("trap命令のパラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。"));
}

void cmd_trap(InteractionFloor& state) {
    // Only plain `trap` clears the options, and does so for off, stop and resume too. The other
    // commands only add theirs: trap2 followed by lr_trap leaves both set.
    state.traps.click.in_skip = false;
    state.traps.click.right_click = false;
    parse_click_trap(state);
}

void cmd_lr_trap(InteractionFloor& state) {
    state.traps.click.right_click = true;
    parse_click_trap(state);
}

void cmd_lr_trap2(InteractionFloor& state) {
    state.traps.click.right_click = true;
    state.traps.click.in_skip = true;
    parse_click_trap(state);
}

void cmd_trap2(InteractionFloor& state) {
    state.traps.click.in_skip = true;
    parse_click_trap(state);
}

void cmd_timertrap(InteractionFloor& state) {
    TimerTrap& t = state.traps.timer;
    skip_blanks(state);
    if (current_byte(state) == '*') {
        std::string label = read_label(state);
        t.on = true;
        t.label = std::move(label);
        t.state = 0;
        expect_comma(state);
        // Stored as an absolute time: armed at 10000 with 3000, the trap is due at the first poll
        // at or after 13000.
        t.deadline_ms = state.backend->now_ms() + read_number(state);
        return;
    }
    if (!control_trap(state, t.label, t.state))
        report_error(state, "エラー",
                     msg("timertrap命令の第一パラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。"));
    // A timer trap that is off must not keep holding the click trap back.
    if (t.label.empty()) t.on = false;
}

}  // namespace

std::span<const CommandDecl> trap_commands() {
    static constexpr CommandDecl commands[] = {
        {"lr_trap", CommandPhase::Game, on<cmd_lr_trap>},
        {"lr_trap2", CommandPhase::Game, on<cmd_lr_trap2>},
        {"timertrap", CommandPhase::Game, on<cmd_timertrap>},
        {"trap", CommandPhase::Game, on<cmd_trap>},
        {"trap2", CommandPhase::Game, on<cmd_trap2>},
    };
    return commands;
}

}  // namespace kaleid
