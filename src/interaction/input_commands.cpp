// Commands that read the mouse, the keyboard switches and the clock, and the
// timed waits.
#include "interaction/input_commands.h"

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "interaction/floor.h"
#include "interaction/input.h"
#include "interaction/waits.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace kaleid {
namespace {

int64_t now(InteractionFloor& state) { return state.backend->now_ms(); }

// Both commands share timed_wait; the flag lets a click, Ctrl, Enter or skip mode cut `delay`
// short, while `wait` runs its full time.
void cmd_wait(InteractionFloor& state) { timed_wait(state, read_number(state), false); }
void cmd_delay(InteractionFloor& state) { timed_wait(state, read_number(state), true); }

// Moves the zero point from which both gettimer and waittimer measure.
void cmd_resettimer(InteractionFloor& state) { state.input.timer_base = now(state); }

void cmd_gettimer(InteractionFloor& state) {
    int32_t number = read_numeric_destination(state, "gettimerの引数は数字変数です。");
    // timer_base is 0 until resettimer runs, so before that the result is the backend clock's own
    // reading.
    store_clamped(state, number, static_cast<int32_t>(now(state) - state.input.timer_base));
}

void cmd_waittimer(InteractionFloor& state) {
    // The time counts from resettimer, not from this command: with ms = 500 and 200 ms already
    // gone, about 300 ms are left to wait.
    int32_t ms = read_number(state);
    // Pumps once even when the time has already passed, so a script that loops over waittimer
    // while running late still gets a wait step each round.
    pump_one(state);
    while (now(state) < state.input.timer_base + ms) pump_one(state);
}

void cmd_getmousepos(InteractionFloor& state) {
    int32_t x_number = read_numeric_destination(state, "getmouseposの第一引数は数字変数です。");
    expect_comma(state);
    int32_t y_number = read_numeric_destination(state, "getmouseposの第ニ引数は数字変数です。");
    int32_t x = 0, y = 0;
    // Asked for once, after both destinations have been parsed, so x and y belong to the same
    // pointer position.
    state.backend->mouse_position(x, y);
    set_numeric_variable(state, x_number, x);
    set_numeric_variable(state, y_number, y);
}

void cmd_movemousecursor(InteractionFloor& state) {
    int32_t x = read_number(state);
    expect_comma(state);
    int32_t y = read_number(state);
    state.backend->warp_mouse(x, y);
}

void cmd_isdown(InteractionFloor& state) {
    int32_t number = read_numeric_destination(state, "isdownの引数は数字変数です。");
    // key_down also demands the focus, so a button held while another window is active gives 0.
    set_numeric_variable(state, number, key_down(state, vk::LeftButton) ? 1 : 0);
}

// This and the switch commands after it only turn their switch on. ctrl_alt lies outside
// KeyReports, so clear_button_key_reports does not turn it off.
void cmd_ctrlalt(InteractionFloor& state) { state.input.ctrl_alt = true; }
void cmd_usewheel(InteractionFloor& state) { state.input.reports.report_wheel = true; }
void cmd_useescspc(InteractionFloor& state) { state.input.reports.report_esc_space = true; }
// Also keeps poll_key_reports from returning −11 for Space, even when useescspc is on.
void cmd_spclclk(InteractionFloor& state) { state.input.reports.space_is_click = true; }
// Covers both Page Up (−12) and Page Down (−13); getpageup asks for Page Up alone.
void cmd_getpage(InteractionFloor& state) { state.input.reports.report_page = true; }
void cmd_getpageup(InteractionFloor& state) { state.input.reports.report_pageup = true; }
void cmd_getinsert(InteractionFloor& state) { state.input.reports.report_insert = true; }
void cmd_getzxc(InteractionFloor& state) { state.input.reports.report_zxc = true; }
void cmd_getcursor(InteractionFloor& state) { state.input.reports.report_cursor = true; }
// Enter is then reported only once the running wait has seen it up, unlike the other keys.
void cmd_getenter(InteractionFloor& state) { state.input.reports.report_enter = true; }
void cmd_gettab(InteractionFloor& state) { state.input.reports.report_tab = true; }
void cmd_getfunction(InteractionFloor& state) { state.input.reports.report_function = true; }
void cmd_getskipoff(InteractionFloor& state) { state.input.reports.report_skip_change = true; }

void cmd_escoutcursor(InteractionFloor& state) {
    // The point is used only when useescspc is on too, because poll_key_reports tests Escape under
    // that switch. The flag is set last, after both coordinates have been read.
    KeyReports& r = state.input.reports;
    r.esc_cursor_x = read_number(state);
    expect_comma(state);
    r.esc_cursor_y = read_number(state);
    r.esc_moves_cursor = true;
}

}  // namespace

// Pairs each script word with its handler and the phase it belongs to: ctrlalt, usewheel and
// useescspc are Define commands, the others Game commands.
std::span<const CommandDecl> interaction_commands() {
    // The returned span does not own its elements, so the table needs static storage to outlive
    // the call.
    static constexpr CommandDecl commands[] = {
        {"ctrlalt", CommandPhase::Define, on<cmd_ctrlalt>},
        {"delay", CommandPhase::Game, on<cmd_delay>},
        {"escoutcursor", CommandPhase::Game, on<cmd_escoutcursor>},
        {"getcursor", CommandPhase::Game, on<cmd_getcursor>},
        {"getenter", CommandPhase::Game, on<cmd_getenter>},
        {"getfunction", CommandPhase::Game, on<cmd_getfunction>},
        {"getinsert", CommandPhase::Game, on<cmd_getinsert>},
        {"getmousepos", CommandPhase::Game, on<cmd_getmousepos>},
        {"getpage", CommandPhase::Game, on<cmd_getpage>},
        {"getpageup", CommandPhase::Game, on<cmd_getpageup>},
        {"getskipoff", CommandPhase::Game, on<cmd_getskipoff>},
        {"gettab", CommandPhase::Game, on<cmd_gettab>},
        {"gettimer", CommandPhase::Game, on<cmd_gettimer>},
        {"getzxc", CommandPhase::Game, on<cmd_getzxc>},
        {"isdown", CommandPhase::Game, on<cmd_isdown>},
        {"movemousecursor", CommandPhase::Game, on<cmd_movemousecursor>},
        {"resettimer", CommandPhase::Game, on<cmd_resettimer>},
        {"spclclk", CommandPhase::Game, on<cmd_spclclk>},
        {"usewheel", CommandPhase::Define, on<cmd_usewheel>},
        {"useescspc", CommandPhase::Define, on<cmd_useescspc>},
        {"wait", CommandPhase::Game, on<cmd_wait>},
        {"waittimer", CommandPhase::Game, on<cmd_waittimer>},
    };
    return commands;
}

}  // namespace kaleid
