/*
 * Holds a script at a wait until a click, a reading mode or a timer ends it, and provides the
 * commands that tune this. click_wait drops stale input, saves the display under the cursor, then
 * loops, pumping messages, testing the ends and animating the cursor, and finally puts the saved
 * background back. The modes, speeds, cursor position and saved pixels are shared through
 * ClickWaitState, so the cursor helpers work only after click_wait has set the position and saved
 * the background. The commands mostly write settings there that later waits read.
 */
#include "text/click_wait.h"

#include <algorithm>
#include <cstring>

#include "engine/commands.h"
#include "engine/control_flow.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/modes.h"
#include "engine/read_flags.h"
#include "engine/readers.h"
#include "engine/return_values.h"
#include "engine/variables.h"
#include "graphics/animation.h"
#include "graphics/blit.h"
#include "graphics/images.h"
#include "interaction/input.h"
#include "interaction/waits.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/sounds.h"
#include "sound/wave_player.h"
#include "text/floor.h"
#include "text/log.h"
#include "text/lookback.h"
#include "text/text_window.h"

namespace kaleid {

bool is_skipping(TextFloor& state) { return skip_mode_on(state) || ctrl_held(state); }

// Only -1 falls through to the player's level; other values, 0 included, are returned as they are.
// The level is clamped before it indexes the table, so a stored level of 5 reads entry 2.
int32_t character_delay(const TextFloor& state, int32_t text_speed) {
    if (text_speed != -1) return text_speed;
    const ClickWaitState& w = state.click_wait;
    return w.default_speeds[static_cast<size_t>(std::clamp(w.speed_level, 0, 2))];
}

void note_segment_length(TextFloor& state, int32_t characters) { state.click_wait.chars_in_segment = characters; }

bool page_display_on(const TextFloor& state) { return state.click_wait.page_display; }
// Showing a page at once would fight a timed autoclick: the menu refuses it.
void set_page_display(TextFloor& state, bool on) {
    // Together with cmd_autoclick, which clears page_display, this keeps the two settings from
    // being on at once. Switching off is accepted in either state.
    if (on && state.click_wait.autoclick_on) return;
    state.click_wait.page_display = on;
}
bool autoclick_on(const TextFloor& state) { return state.click_wait.autoclick_on; }

bool auto_delay_passed(TextFloor& state, int64_t start) {
    // A playing sound holds auto mode back without moving `start`, so when the sound outlasts the
    // delay the wait ends as soon as the sound stops.
    if (wave_is_playing_once(state) || sound_channel_playing(state, 0)) return false;
    const ClickWaitState& w = state.click_wait;
    int64_t now = state.backend->now_ms();
    // The sign of automode_time picks the rule. From 0 up it is a fixed time: start 5000 and 1000
    // give an end at 6000.
    if (w.automode_time >= 0) return now >= start + w.automode_time;
    // A negative value is milliseconds per character of the last segment: -50 with 20 characters
    // ends 1000 ms after `start`. The product is taken in 64 bits so that a long segment cannot
    // overflow it.
    return now >= start - int64_t{w.automode_time} * w.chars_in_segment;
}

void request_skip_mode(TextFloor& state) {
    // The request is dropped only when all three hold: the mode is on, read flags exist and the
    // current script position is unread. Without flags there is nothing to judge by, so skipping
    // starts.
    if (kidoku_mode_on(state) && read_flags_present(state) && !position_was_read(state, state.script_pos)) return;
    set_skip_mode(state, true);
}

namespace {

// The rectangle under a wait cursor: one cell, plus one pixel right and below.
PixelRect cursor_rect(const TextFloor& state, const WaitCursor& cursor) {
    // The width is that of one animation cell while the height is the whole image's, as cells lie
    // side by side. The rectangle's edges are inclusive: a 16 by 16 cell at (100, 200) gives right
    // 116 and bottom 216, which covers 17 by 17 pixels.
    int32_t w = cell_width(cursor.surface), h = cursor.surface.height;
    const ClickWaitState& s = state.click_wait;
    return {s.wait_cursor_x, s.wait_cursor_y, s.wait_cursor_x + w, s.wait_cursor_y + h};
}

void save_cursor_background(TextFloor& state, const WaitCursor& cursor) {
    PixelRect r = cursor_rect(state, cursor);
    Surface& saved = state.click_wait.cursor_background;
    // The surface is made anew for each wait because the two cursors may differ in size; the + 1
    // counts the inclusive edges.
    surface_create_blank(saved, r.right - r.left + 1, r.bottom - r.top + 1, 24);
    copy_surface_area(state.screen.display, saved, r, 0, 0);
}

// Needs the position and background of the same wait, as set by click_wait. The pixels go to both
// the display and the window buffer, since animate_cursor drew the cursor into both.
void restore_cursor_background(TextFloor& state, const WaitCursor& cursor) {
    PixelRect r = cursor_rect(state, cursor);
    const Surface& saved = state.click_wait.cursor_background;
    PixelRect all{0, 0, saved.width - 1, saved.height - 1};
    copy_surface_area(saved, state.screen.display, all, r.left, r.top);
    copy_surface_area(saved, state.screen.window_buffer, all, r.left, r.top);
    present_window(state, r);
}

// One step of the cursor's cell animation; draws only when the cell changes.
void animate_cursor(TextFloor& state, WaitCursor& cursor) {
    Surface& s = cursor.surface;
    if (s.cells < 2) return;
    int64_t now = state.backend->now_ms();
    // A cell_delay of -1 means that the cells have their own delays, looked up by the current
    // cell; otherwise one delay serves them all.
    int32_t delay = s.cell_delay == -1 && !s.cell_delays.empty()
                        ? s.cell_delays[static_cast<size_t>(std::clamp(s.cell, 0, s.cells - 1))]
                        : s.cell_delay;
    if (now - s.anim_start <= delay) return;
    s.cell += s.anim_direction;
    if (s.cell >= s.cells || s.cell < 0) {
        switch (s.anim_mode) {
            case AnimMode::Loop: s.cell = 0; break;
            case AnimMode::Once:
                // The animation stays on its last cell. Returning here skips the redraw, as that
                // cell is already shown, and the new start time spaces out the next check.
                s.cell = s.cells - 1;
                s.anim_start = now;
                return;
            case AnimMode::BackAndForth:
                // Turns round without showing the end cell twice: with 3 cells, stepping from 2 to
                // 3 flips the direction to -1 and 3 - 2 gives cell 1; stepping from 0 to -1
                // likewise gives 1.
                s.anim_direction = -s.anim_direction;
                s.cell += 2 * s.anim_direction;
                break;
            default: break;
        }
    }
    PixelRect r = cursor_rect(state, cursor);
    const Surface& saved = state.click_wait.cursor_background;
    // The clean background goes down first so that the new cell does not mix with the one drawn
    // before it.
    copy_surface_area(saved, state.screen.display, {0, 0, saved.width - 1, saved.height - 1}, r.left, r.top);
    blit_surface(state, s, state.screen.display, &r, r.left, r.top);
    copy_surface_area(state.screen.display, state.screen.window_buffer, r, r.left, r.top);
    present_window(state, r);
    s.anim_start = now;
}

// Escape counts as a right click. It is read as a held key, so the caller waits for its release to
// keep one press from being taken several times.
bool right_click_requested(TextFloor& state) {
    return state.input.right_click || key_down(state, vk::Escape);
}

}  // namespace

void click_wait(TextFloor& state, int32_t kind, int32_t pen_x, int32_t pen_y) {
    ClickWaitState& w = state.click_wait;
    // Cleared first so that the test after the right-click menu sees only a subroutine started
    // during this wait.
    state.control_flow.right_click_subroutine_started = false;
    pump_one(state);
    // Input left from before the wait is thrown away; otherwise an earlier click would end it at
    // once.
    remove_all_messages(state.backend->queue(), MessageKind::LeftUp);
    remove_all_messages(state.backend->queue(), MessageKind::Char);
    clear_clicks(state);
    // Skipping leaves before a cursor is set up, so there is nothing to restore. A timed autoclick
    // takes precedence and still runs its time.
    if (!w.autoclick_on && is_skipping(state)) return;

    WaitCursor* cursor = nullptr;
    if (kind != 0) {
        cursor = &w.cursors[kind == 1 ? 0 : 1];
        // A relative cursor is offset from the pen: x 4 with the pen at 120 gives 124. An absolute
        // one ignores the pen. The position must be set before the background is saved, as
        // cursor_rect reads it.
        w.wait_cursor_x = cursor->x + (cursor->relative ? pen_x : 0);
        w.wait_cursor_y = cursor->y + (cursor->relative ? pen_y : 0);
        save_cursor_background(state, *cursor);
    }
    int64_t start = state.backend->now_ms();
    // With a reset already pending the loop is not entered and the function ends without a click
    // sound.
    bool quiet_end = state.interpreter.reset_pending;
    if (!w.autoclick_on) state.backend->waiting_for_click();
    while (!quiet_end) {
        // Past a second the global variables are saved once, when they persist.
        if (auto_mode_on(state) && auto_delay_passed(state, start)) break;
        if (w.autoclick_on && state.backend->now_ms() - start >= w.autoclick_ms) break;
        // Zeroed before the pump so that only a turn arriving in this pass opens the lookback.
        state.input.wheel_turn = 0;
        pump_one(state);
        bool wheel_forward = state.input.wheel_turn > 0;
        // During autoclick neither clicks, Ctrl nor skip mode end the wait; the timer or auto mode
        // does.
        if (!w.autoclick_on) {
            if (state.input.left_click || ctrl_held(state)) {
                state.input.left_click = false;
                break;
            }
            if (skip_mode_on(state)) break;
        }
        if (kind != 0 && !w.autoclick_on && right_click_requested(state)) {
            while (key_down(state, vk::Escape)) pump_one(state);
            state.input.right_click = false;
            bool subroutine = state.control_flow.right_click_mode == 2;
            if (subroutine) {
                // The cursor has to be gone before the subroutine runs, because this wait returns
                // here and will not reach the restore at its end. The kind of wait interrupted is
                // handed over with the start.
                restore_cursor_background(state, *cursor);
                w.wait_kind = 0;
                start_right_click_subroutine(state,
                                             kind == 1 ? InterruptedWait::ClickWait : InterruptedWait::PageWait);
                return;
            }
            if (state.control_flow.right_click_mode == -1)  // rlookback
                show_lookback(state);
            else
                state.host->run_right_click_menu(state);
            // After the lookback or a menu the same wait goes on, unless a subroutine or a reset
            // has taken over control.
            if (state.control_flow.right_click_subroutine_started || state.interpreter.reset_pending) return;
        }
        if (kind != 0 && wheel_forward) show_lookback(state);
        if (cursor) animate_cursor(state, *cursor);
        if (state.interpreter.reset_pending) return;
    }
    if (quiet_end) return;
    // Kind 2 uses the second click sound, the other kinds the first. Skip mode stays silent, but
    // Ctrl pressed during the wait does not silence it.
    if (!skip_mode_on(state)) play_system_sound(state, system_sound_names(state).click[kind == 2 ? 1 : 0]);
    if (cursor) {
        restore_cursor_background(state, *cursor);
        w.wait_kind = 0;
    }
}

namespace {

void load_default_cursor(TextFloor& state, int32_t n, const char* tag) {
    WaitCursor& c = state.click_wait.cursors[static_cast<size_t>(n)];
    // Starting from a fresh WaitCursor also returns the offset to 0, 0 and the placement to
    // relative, undoing what setcursor or abssetcursor chose.
    c = WaitCursor{};
    c.tag = tag;
    load_system_image(state, c.surface, tag);
}

}  // namespace

void reset_click_waits(TextFloor& state) {
    ClickWaitState& w = state.click_wait;
    set_skip_mode(state, false);
    set_auto_mode(state, false);
    w.autoclick_on = false;
    w.wait_kind = 0;
    load_default_cursor(state, 0, ":l/3,160,2;cursor0.bmp");
    load_default_cursor(state, 1, ":l/3,160,2;cursor1.bmp");
}

// ---- commands ------------------------------------------------------------------

namespace {

void cmd_textspeed(TextFloor& state) { state.text_window.text_speed = evaluate_expression(state); }

void cmd_textspeeddefault(TextFloor& state) {
    const ClickWaitState& w = state.click_wait;
    // Storing -1 makes character_delay follow the player's speed level.
    state.text_window.text_speed = w.speed_dialog_present ? w.default_speeds[0] : -1;
}

void cmd_defaultspeed(TextFloor& state) {
    ClickWaitState& w = state.click_wait;
    w.default_speeds[0] = evaluate_expression(state);
    expect_comma(state);
    w.default_speeds[1] = evaluate_expression(state);
    expect_comma(state);
    w.default_speeds[2] = evaluate_expression(state);
}

void cmd_settextspeed(TextFloor& state) {
    ClickWaitState& w = state.click_wait;
    w.speed_dialog_min = evaluate_expression(state);
    expect_comma(state);
    w.speed_dialog_max = evaluate_expression(state);
}

void set_cursor(TextFloor& state, bool relative) {
    int32_t n = evaluate_expression(state);
    // n indexes the cursors directly: 0 serves waits of kind 1, and 1 those of kind 2.
    if (n < 0 || n > 1) report_error(state, "エラー", msg("カーソルは０（通常）と１（クリック消去用）です。"));
    WaitCursor& c = state.click_wait.cursors[static_cast<size_t>(n)];
    c.relative = relative;
    expect_comma(state);
    c.tag = read_string(state);
    load_image(state, c.surface, c.tag);
    expect_comma(state);
    c.x = evaluate_expression(state);
    expect_comma(state);
    c.y = evaluate_expression(state);
}

void cmd_setcursor(TextFloor& state) { set_cursor(state, true); }
void cmd_abssetcursor(TextFloor& state) { set_cursor(state, false); }

void cmd_automode(TextFloor& state) { state.click_wait.automode_available = true; }
void cmd_automode_time(TextFloor& state) { state.click_wait.automode_time = evaluate_expression(state); }

void cmd_autoclick(TextFloor& state) {
    ClickWaitState& w = state.click_wait;
    w.autoclick_ms = evaluate_expression(state);
    // A time of 0 switches autoclick off; page display is cleared in either case.
    w.autoclick_on = w.autoclick_ms != 0;
    w.page_display = false;
}

void cmd_skipoff(TextFloor& state) {
    set_skip_mode(state, false);
    set_auto_mode(state, false);
}

void cmd_isskip(TextFloor& state) {
    int32_t n = read_numeric_destination(state, "isskipの引数は数字変数です。");
    // Auto mode is tested first, so 2 wins when both modes are on. Skipping by a held Ctrl is not
    // reported.
    store_clamped(state, n, auto_mode_on(state) ? 2 : skip_mode_on(state) ? 1 : 0);
}

void cmd_ispage(TextFloor& state) {
    int32_t n = read_numeric_destination(state, "ispageの引数は数字変数です。");
    store_clamped(state, n, state.text_output.text_subroutine_kind);
}

void cmd_isfull(TextFloor& state) {
    int32_t n = read_numeric_destination(state, "isfullの引数は数字変数です。");
    store_clamped(state, n, 0);
}

void cmd_checkpage(TextFloor& state) {
    int32_t n = read_numeric_destination(state, "checkpageの第一引数は数字変数です。");
    expect_comma(state);
    int32_t pages = evaluate_expression(state);
    // With 3 pages in the log, asking for 3 stores 1 and asking for 4 stores 0.
    store_clamped(state, n, pages <= log_page_count(state) ? 1 : 0);
}

void cmd_getnextline(TextFloor& state) {
    int32_t x = read_numeric_destination(state, "getnextlineの第１，２引数は数字変数です。");
    expect_comma(state);
    int32_t y = read_numeric_destination(state, "getnextlineの第１，２引数は数字変数です。");
    const TextWindow& t = state.text_window;
    store_clamped(state, x, t.text_left);
    store_clamped(state, y, t.text_top + (t.line + 1) * t.pitch_y);
}

void cmd_kidokumode(TextFloor& state) { state.modes.kidoku_mode = evaluate_expression(state) != 0; }

void cmd_kidokuskip(TextFloor& state) { create_read_flags(state); }

// The end of `click` and `lrclick`: a reset asked for meanwhile happens now.
void after_click(TextFloor& state) {
    if (state.interpreter.reset_pending) state.host->reset_game(state);
}

void cmd_click(TextFloor& state) {
    int32_t mode = state.control_flow.right_click_mode;
    // -2 matches neither the subroutine branch (2) nor the lookback branch (-1) of click_wait. The
    // script's own mode is put back before a pending reset is carried out.
    state.control_flow.right_click_mode = -2;
    click_wait(state, state.click_wait.wait_kind, 0, 0);
    state.control_flow.right_click_mode = mode;
    after_click(state);
}

void cmd_lrclick(TextFloor& state) {
    clear_clicks(state);
    state.backend->waiting_for_click();
    int32_t result = 0;
    for (;;) {
        pump_one(state);
        // Left is tested first, so it wins if both buttons arrive in one pump.
        if (state.input.left_click) {
            result = 1;
            break;
        }
        if (state.input.right_click) break;
        state.backend->sleep_ms(1);
    }
    clear_clicks(state);
    set_return_number(state, result);
    after_click(state);
}

}  // namespace

// `clickpos` of the input commands: a click wait, then where it happened.
void cmd_clickpos(TextFloor& state) {
    int32_t x = read_numeric_destination(state, "clickposの第一引数は数字変数です。");
    expect_comma(state);
    int32_t y = read_numeric_destination(state, "clickposの第ニ引数は数字変数です。");
    // Kind 0 shows no cursor and does not react to right clicks. If skipping or auto mode ends the
    // wait, the position stored is whatever the input state holds then.
    click_wait(state, 0, 0, 0);
    store_clamped(state, x, state.input.click_x);
    store_clamped(state, y, state.input.click_y);
}

std::span<const CommandDecl> click_wait_commands() {
    // Static storage keeps the returned span valid after the call.
    static constexpr CommandDecl commands[] = {
        {"abssetcursor", CommandPhase::Game, on<cmd_abssetcursor>},
        {"autoclick", CommandPhase::Game, on<cmd_autoclick>},
        {"automode", CommandPhase::Define, on<cmd_automode>},
        {"automode_time", CommandPhase::Common, on<cmd_automode_time>},
        {"checkpage", CommandPhase::Game, on<cmd_checkpage>},
        {"click", CommandPhase::Game, on<cmd_click>},
        {"clickpos", CommandPhase::Game, on<cmd_clickpos>},
        {"defaultspeed", CommandPhase::Define, on<cmd_defaultspeed>},
        {"getnextline", CommandPhase::Game, on<cmd_getnextline>},
        {"isfull", CommandPhase::Game, on<cmd_isfull>},
        {"ispage", CommandPhase::Game, on<cmd_ispage>},
        {"isskip", CommandPhase::Game, on<cmd_isskip>},
        {"kidokumode", CommandPhase::Common, on<cmd_kidokumode>},
        {"kidokuskip", CommandPhase::Define, on<cmd_kidokuskip>},
        {"lrclick", CommandPhase::Game, on<cmd_lrclick>},
        {"setcursor", CommandPhase::Game, on<cmd_setcursor>},
        {"settextspeed", CommandPhase::Define, on<cmd_settextspeed>},
        {"skipoff", CommandPhase::Game, on<cmd_skipoff>},
        {"textspeed", CommandPhase::Game, on<cmd_textspeed>},
        {"textspeeddefault", CommandPhase::Game, on<cmd_textspeeddefault>},
    };
    return commands;
}

}  // namespace kaleid
