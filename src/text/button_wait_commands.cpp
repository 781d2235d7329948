/*
 * Runs the script's waits on buttons and on the links in the text window, and stores each result
 * in the numeric variable the command names. The button commands share wait_on_buttons and differ
 * in whether the text window may be hidden and whether the buttons outlive the wait. The link wait
 * has a message loop of its own: it keeps a copy of the display, underlines the link under the
 * pointer and restores the copy when the pointer leaves. The destination is read before waiting,
 * since it comes from the script text.
 */
#include "text/button_wait_commands.h"

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/host.h"
#include "engine/modes.h"
#include "engine/variables.h"
#include "graphics/animation.h"
#include "graphics/screen.h"
#include "interaction/button_wait.h"
#include "interaction/buttons.h"
#include "interaction/input.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "text/click_wait.h"
#include "text/floor.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

int32_t wait_on_buttons(TextFloor& state, bool text_mode) {
    ButtonState& b = state.buttons;
    b.text_button_mode = text_mode;
    // selectbtnwait switches this on for its own wait; clearing it here keeps that mode out of the
    // ordinary ones.
    b.select_button_mode = false;
    const bool keep = state.text_window.setup.buttons_keep_window;
    if (!keep && !text_mode) hide_window(state);
    return button_wait(state, keep);
}

void cmd_btnwait(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "btnwaitの第一引数は数字変数です。");
    int32_t result = wait_on_buttons(state, false);
    // Once a button is taken, the table and its image are dropped. With a result of 0 or below
    // they stay, so the script can wait on the same buttons again.
    if (result >= 1) {
        state.buttons.table.clear();
        surface_free(state.buttons.image);
    }
    store_clamped(state, variable, result);
}

void cmd_btnwait2(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "btnwaitの第一引数は数字変数です。");
    store_clamped(state, variable, wait_on_buttons(state, false));
}

void cmd_textbtnwait(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "textbtnwaitの第一引数は数字変数です。");
    store_clamped(state, variable, wait_on_buttons(state, true));
}

void cmd_tbtnwait(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "tbtnwaitの第一引数は数字変数です。");
    int32_t result = text_link_wait(state);
    // The links serve one wait only; leaving the count would make them clickable again in the
    // next.
    state.text_output.link_count = 0;
    store_clamped(state, variable, result);
}

// ---- the links' wait ---------------------------------------------------------

struct LinkArea {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive
};

LinkArea link_area(const TextFloor& state, const TextLink& link) {
    const int32_t pitch = state.text_window.pitch_y;
    // A link's right edge is exclusive, the area's is inclusive. With left 100, right 148, top 40
    // and a pitch of 26, the area runs from 100 to 147 and from 40 to 65.
    return {link.left, link.top, link.right - 1, link.top + pitch - 1};
}

int32_t link_at(const TextFloor& state, int32_t x, int32_t y) {
    // Searched from the newest link back, so where two overlap the later one is taken.
    for (int32_t i = state.text_output.link_count - 1; i >= 0; --i) {
        const LinkArea a = link_area(state, state.text_output.links[static_cast<size_t>(i)]);
        if (a.left <= x && x <= a.right && a.top <= y && y <= a.bottom) return i;
    }
    return -1;
}

void show_display_area(TextFloor& state, const LinkArea& a) {
    ScreenState& s = state.screen;
    const PixelRect r = intersect_rects({a.left, a.top, a.right, a.bottom}, {0, 0, s.display.width - 1,
                                                                             s.display.height - 1});
    // An area wholly outside the display leaves nothing to copy or present.
    if (rect_empty(r)) return;
    copy_surface_area(s.display, s.window_buffer, r, r.left, r.top);
    present_window(state, r);
}

// A link's look: restored from the copy of the display, or underlined.
void draw_link(TextFloor& state, int32_t index, bool hovered) {
    if (index < 0) return;
    const LinkArea a = link_area(state, state.text_output.links[static_cast<size_t>(index)]);
    Surface& display = state.screen.display;
    if (hovered) {
        const uint8_t* c = state.text_output.link_color;
        // Packs the three colour bytes with the first one highest: FF, CC, 00 becomes 0xFFCC00.
        const uint32_t rgb = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
        surface_fill_rect(display, a.left, a.bottom - 1, a.right + 1, a.bottom + 1, rgb);
    } else {
        copy_surface_area(state.buttons.image, display, {a.left, a.top, a.right, a.bottom}, a.left, a.top);
    }
    show_display_area(state, a);
}

}  // namespace

int32_t text_link_wait(TextFloor& state) {
    set_skip_mode(state, false);
    MessageQueue& queue = state.backend->queue();
    // Messages and clicks left from before the wait must not answer it.
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::Char);
    clear_clicks(state);
    Surface& copy = state.buttons.image;
    // The wait borrows the button image for its copy, so a loaded button image is lost. The copy
    // is taken before a link is underlined, which is what lets draw_link restore the plain look.
    surface_free(copy);
    create_surface(copy, state.script.screen_width, state.script.screen_height);
    copy_surface_area(state.screen.display, copy, {0, 0, copy.width - 1, copy.height - 1}, 0, 0);
    if (!state.input.mode_verso) {
        int32_t x = 0, y = 0;
        state.backend->mouse_position(x, y);
        // A made-up move lights a link that already lies under the resting pointer.
        post_message(queue, {MessageKind::MouseMove, x, y, 0});
    }
    if (state.text_output.link_count > 0) {
        const TextLink& first = state.text_output.links[0];
        state.backend->waiting_for_click_at(first.left, first.top);
    } else {
        state.backend->waiting_for_click();
    }
    int32_t hovered = -1, result = 0;
    for (;;) {
        state.backend->sleep_ms(2);
        Message message;
        if (take_message(queue, message)) {
            state.host->window_procedure(state, message);
            if (message.kind == MessageKind::MouseMove) {
                int32_t now = link_at(state, message.x, message.y);
                if (now != hovered) {
                    // The old link is restored before the new one is underlined; draw_link ignores
                    // -1 on either side.
                    draw_link(state, hovered, false);
                    draw_link(state, now, true);
                    hovered = now;
                }
            }
            if (state.input.left_click) {
                state.input.left_click = false;
                result = hovered >= 0 ? state.text_output.links[static_cast<size_t>(hovered)].id : 0;
                break;
            }
            if (state.input.right_click) {
                state.input.right_click = false;
                result = -1;
                break;
            }
        }
        // A reset leaves with the result still 0, the same as a click beside the links.
        if (state.interpreter.reset_pending) break;
        animate_layers(state);
    }
    surface_free(copy);
    return result;
}

bool reading_ends_wait(TextFloor& state, int64_t start, bool timers) {
    // While autoclick is on, skip mode does not end the wait; the skip key below still does.
    if (!autoclick_on(state) && skip_mode_on(state)) return true;
    if (ctrl_held(state)) return true;
    if (!timers) return false;
    if (auto_mode_on(state) && auto_delay_passed(state, start)) return true;
    // With a start at 1000 and autoclick_ms at 500, the wait ends from 1500 on.
    return autoclick_on(state) && state.backend->now_ms() - start >= state.click_wait.autoclick_ms;
}

void end_choice_page(TextFloor& state) {
    new_page(state);
    commit_text_page(state);
}

std::span<const CommandDecl> button_wait_commands() {
    static constexpr CommandDecl commands[] = {
        {"btnwait", CommandPhase::Game, on<cmd_btnwait>},
        {"btnwait2", CommandPhase::Game, on<cmd_btnwait2>},
        {"tbtnwait", CommandPhase::Game, on<cmd_tbtnwait>},
        {"textbtnwait", CommandPhase::Game, on<cmd_textbtnwait>},
    };
    return commands;
}

}  // namespace kaleid
