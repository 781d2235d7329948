/*
 * Draws the options of a choice and runs the selection among them. select_option brings the text
 * window into the scene, lays the options out over a saved copy of the display, then loops over
 * messages until an option is taken, a right click ends the choice or a reset is pending. Each
 * option is kept as a list of cells, so changing its colour means restoring the backdrop under
 * those cells and painting them again. The backdrop must therefore be saved before the first
 * option is drawn. Custom choices use the same redraw but bring their own pixel position.
 */
#include "text/choices.h"

#include <algorithm>
#include <optional>

#include "engine/choose_rule.h"
#include "engine/control_flow.h"
#include "engine/host.h"
#include "engine/modes.h"
#include "graphics/animation.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "interaction/choices.h"
#include "interaction/input.h"
#include "interaction/key_steps.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "sound/sound_state.h"
#include "sound/sounds.h"
#include "text/floor.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {

namespace {

struct Rgb {
    uint8_t c[3];
};

Rgb split(uint32_t rgb) {
    // The highest of the three bytes comes first: 0xFF8000 splits into FF, 80, 00.
    return {{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)}};
}

PixelRect bounds(const TextFloor& state, const std::vector<OptionCell>& cells) {
    PixelRect all{};
    bool any = false;
    for (const OptionCell& cell : cells) {
        PixelRect r = unit_area(state, cell.x, cell.y);
        if (rect_empty(r)) continue;
        // The first real area replaces the initial rectangle instead of being merged with it,
        // which would stretch the box towards that rectangle.
        if (!any) {
            all = r;
        } else {
            all.left = std::min(all.left, r.left);
            all.top = std::min(all.top, r.top);
            all.right = std::max(all.right, r.right);
            all.bottom = std::max(all.bottom, r.bottom);
        }
        any = true;
    }
    return all;
}

void show_on_window(TextFloor& state, const PixelRect& r) {
    if (rect_empty(r)) return;
    copy_surface_area(state.screen.display, state.screen.window_buffer, r, r.left, r.top);
    present_window(state, r);
}

void paint(TextFloor& state, const std::vector<OptionCell>& cells, uint32_t rgb) {
    FontRequest font = font_for_page(state);
    Rgb colour = split(rgb);
    for (const OptionCell& cell : cells)
        draw_unit_on_display(state, font, cell.first, cell.second, cell.x, cell.y, colour.c);
    // The cells are drawn on the display first and presented together as one box, so an option
    // does not appear unit by unit.
    show_on_window(state, bounds(state, cells));
}

// A unit is two bytes, neither of them zero. A single byte left at the end is not drawn: three
// bytes give one unit.
bool is_unit(const std::string& text, size_t i) { return i + 1 < text.size() && text[i] != 0 && text[i + 1] != 0; }

}  // namespace

// Lays the text out from the given cell, wrapping to column 0. `line` is advanced for the caller
// to the line after the option, while `column` is a copy, so the next option starts at the same
// column again. `first_line` returns the number of units before the first wrap.
std::vector<OptionCell> draw_option_at_cell(TextFloor& state, const std::string& text, int32_t column,
                                            int32_t& line, uint32_t rgb, int32_t& first_line) {
    const TextWindow& w = state.text_window;
    std::vector<OptionCell> cells;
    first_line = 0;
    bool on_first_line = true;
    auto next_line = [&] {
        column = 0;
        ++line;
        on_first_line = false;
    };
    for (size_t i = 0; is_unit(text, i); i += 2) {
        if (column >= w.columns) next_line();
        OptionCell cell{0, 0, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1])};
        pen_position(state, column, line, cell.x, cell.y);
        cells.push_back(cell);
        ++column;
        if (on_first_line) ++first_line;
        // Wraps early by as many columns as kinsoku_hold asks for the rest of the text. With 20
        // columns and the pen now at 19, a hold of 1 makes 20 and wraps, while a hold of 0 stays
        // on the line. The cut at i + 2 is valid even after the last unit, where it gives an empty
        // rest.
        if (column + kinsoku_hold(std::string_view(text).substr(i + 2)) >= w.columns) next_line();
    }
    // A text that exactly filled its line has wrapped already and stands at column 0, so no blank
    // line is added after it.
    if (column != 0) next_line();
    paint(state, cells, rgb);
    return cells;
}

std::vector<OptionCell> draw_option_at_pixel(TextFloor& state, const std::string& text, int32_t x, int32_t y,
                                             uint32_t rgb) {
    std::vector<OptionCell> cells;
    // Runs along one row and does not wrap; the caller has to leave room.
    for (size_t i = 0; is_unit(text, i); i += 2, x += state.text_window.pitch_x)
        cells.push_back({x, y, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1])});
    paint(state, cells, rgb);
    return cells;
}

void keep_choice_backdrop(TextFloor& state) { state.choice_display.backdrop = state.screen.display; }

void redraw_option(TextFloor& state, const std::vector<OptionCell>& cells, uint32_t rgb) {
    const Surface& backdrop = state.choice_display.backdrop;
    // A backdrop of another size does not match the display, so the cells are then painted without
    // restoring what lay beneath. Normally the restore removes the old colour first.
    if (backdrop.width == state.screen.display.width && backdrop.height == state.screen.display.height)
        for (const OptionCell& cell : cells) {
            PixelRect r = unit_area(state, cell.x, cell.y);
            copy_surface_area(backdrop, state.screen.display, r, r.left, r.top);
        }
    paint(state, cells, rgb);
}

void draw_custom_choice(TextFloor& state, int32_t option, int32_t x, int32_t y, bool hovered) {
    // An option number out of range draws nothing and raises no error.
    if (option < 0 || option >= CustomChoiceCapacity) return;
    const ChoiceState& choices = state.choices;
    std::vector<OptionCell> cells;
    const std::string& text = choices.custom_text[static_cast<size_t>(option)];
    for (size_t i = 0; is_unit(text, i); i += 2, x += state.text_window.pitch_x)
        cells.push_back({x, y, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1])});
    redraw_option(state, cells, hovered ? choices.on_color : choices.off_color);
}

// ---- the selection ------------------------------------------------------------

namespace {

struct Selection {
    // Holds one more top than there are options: the last entry closes the final option.
    OptionArea area;
    int32_t hovered = -1;
    KeyStepper keys;
};

// The text window joins the scene, shown at once when it was up already.
void show_choice_scene(TextFloor& state) {
    TextWindow& w = state.text_window;
    ensure_text_layers(state);
    bool was_shown = w.window_shown;
    w.window_in_scene = true;
    refresh(state, nullptr);
    PixelRect all{0, 0, state.script.screen_width - 1, state.script.screen_height - 1};
    if (was_shown)
        show_instant(state, all);
    else
        show_with_window_effect(state, all);
    w.window_shown = true;
}

void lay_out(TextFloor& state, Selection& s, std::span<const std::string> texts, int32_t column, int32_t line) {
    const TextWindow& w = state.text_window;
    ChoiceDisplayState& display = state.choice_display;
    keep_choice_backdrop(state);
    display.options.clear();
    int32_t widest = 0;
    for (const std::string& text : texts) {
        s.area.tops.push_back(w.text_top + line * w.pitch_y);
        int32_t first_line = 0;
        display.options.push_back(draw_option_at_cell(state, text, column, line, state.choices.off_color, first_line));
        widest = std::max(widest, first_line);
    }
    s.area.tops.push_back(w.text_top + line * w.pitch_y);
    s.area.left = w.text_left + column * w.pitch_x;
    // The width comes from the longest first line, and is shared by the whole list. With text_left
    // 20, pitch_x 26, column 1 and 5 units, the area runs from 46 to 176.
    s.area.right = w.text_left + (column + widest) * w.pitch_x;
}

void draw_hover(TextFloor& state, int32_t k, bool hovered) {
    const std::vector<std::vector<OptionCell>>& options = state.choice_display.options;
    // Accepts -1 for no option, so callers can pass the previous hover unchecked.
    if (k < 0 || k >= static_cast<int32_t>(options.size())) return;
    redraw_option(state, options[static_cast<size_t>(k)], hovered ? state.choices.on_color : state.choices.off_color);
}

void post_pointer(TextFloor& state) {
    if (state.input.mode_verso) return;
    int32_t x = 0, y = 0;
    state.backend->mouse_position(x, y);
    // Makes the loop look up the option under a pointer that has not moved.
    post_message(state.backend->queue(), {MessageKind::MouseMove, x, y, 0});
}

void hover(TextFloor& state, Selection& s, int32_t k) {
    // Moves within the same option must neither repeat the sound nor redraw.
    if (k == s.hovered) return;
    if (k >= 0) play_system_sound(state, system_sound_names(state).select[1]);
    draw_hover(state, s.hovered, false);
    draw_hover(state, k, true);
    s.hovered = k;
}

// The right click's turn: the subroutine rgosub named, the lookback of
// rlookback, or the system menu. True when the choice is over.
bool right_click(TextFloor& state, Selection& s) {
    while (key_down(state, vk::Escape)) pump_one(state);
    state.input.right_click = false;
    draw_hover(state, s.hovered, false);
    // Forgetting the hover is what lets the move posted below light the same option again; hover()
    // would otherwise see no change.
    s.hovered = -1;
    ControlFlowState& flow = state.control_flow;
    flow.interrupted_wait_kind = InterruptedWait::Choice;
    if (flow.right_click_mode == RightClickSubroutineMode) {
        start_right_click_subroutine(state, InterruptedWait::Choice);
        return true;
    }
    if (flow.right_click_mode == -1)
        state.host->show_lookback(state);
    else
        state.host->run_right_click_menu(state);
    if (flow.right_click_subroutine_started || state.interpreter.reset_pending) return true;
    // Back to the same choice: the option under the pointer lights up again.
    post_pointer(state);
    return false;
}

// Returns the option taken, -1 when the choice ended without one, or nothing while it goes on.
std::optional<int32_t> handle(TextFloor& state, Selection& s, const Message& message) {
    int32_t count = option_count(s.area);
    if (int32_t step = key_step(state, s.keys, message)) {
        int32_t x = 0, y = 0;
        option_point(s.area, step_option(s.hovered, count, step), x, y);
        // A key step moves the pointer, not the highlight. The highlight is left to the mouse-move
        // branch, so keys and mouse cannot disagree about the option.
        state.backend->warp_mouse(x, y);
    }
    if (message.kind == MessageKind::MouseMove) hover(state, s, option_at(s.area, message.x, message.y));
    if (state.input.left_click) {
        // The click is used up even when it hits no option, so it cannot take one the pointer
        // reaches later.
        state.input.left_click = false;
        if (s.hovered >= 0) {
            int32_t chosen = s.hovered;
            play_system_sound(state, system_sound_names(state).select[2]);
            draw_hover(state, chosen, false);
            return chosen;
        }
    }
    if (message.kind == MessageKind::Wheel && message.param > 0) {
        state.control_flow.interrupted_wait_kind = InterruptedWait::Choice;
        state.host->show_lookback(state);
    }
    if (state.input.right_click || key_pressed(state, message, vk::Escape))
        if (right_click(state, s)) return -1;
    return std::nullopt;
}

}  // namespace

int32_t select_option(TextFloor& state, std::span<const std::string> texts, int32_t column, int32_t line) {
    play_system_sound(state, system_sound_names(state).select[0]);
    // Cleared before the choice starts, because choose() tests it afterwards to learn whether this
    // right click started the subroutine.
    state.control_flow.right_click_subroutine_started = false;
    set_skip_mode(state, false);
    show_choice_scene(state);
    Selection s;
    lay_out(state, s, texts, column, line);

    MessageQueue& queue = state.backend->queue();
    // Input from before the options were visible must not choose one of them.
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::Char);
    clear_clicks(state);
    post_pointer(state);
    if (!texts.empty()) {
        int32_t x = 0, y = 0;
        if (choosing(state)) {
            // When an option is to be chosen by rule, it is taken by a click at its point, so it
            // passes through the same loop as a player's click.
            option_point(s.area, choose_option(state, static_cast<int32_t>(texts.size())), x, y);
            state.backend->click_at(x, y);
        } else {
            option_point(s.area, 0, x, y);
            state.backend->waiting_for_click_at(x, y);
        }
    }
    for (;;) {
        // Gives the same value as the first option, so the caller has to check reset_pending
        // before it uses the result.
        if (state.interpreter.reset_pending) return 0;
        state.backend->sleep_ms(2);
        Message message;
        if (take_message(queue, message)) {
            state.host->window_procedure(state, message);
            if (std::optional<int32_t> chosen = handle(state, s, message)) return *chosen;
        }
        animate_layers(state);
    }
}

}  // namespace kaleid
