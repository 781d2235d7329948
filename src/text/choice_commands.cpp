/*
 * Carries out the script's choice commands, in two families. select, selgosub and selnum read an
 * option list, let select_option run the choice in the text window, then end the page and jump,
 * call or store a number. With csel the script lays out the choice itself: the options are kept in
 * state.choices, control goes to the label customsel, and the other csel commands read texts, make
 * buttons and finally jump from there. The option list has to stay unchanged between being read
 * and being used for the jump.
 */
#include "text/choice_commands.h"

#include <optional>
#include <span>
#include <string>

#include "engine/callstack.h"
#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/save_points.h"
#include "engine/variables.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "interaction/button_wait.h"
#include "interaction/buttons.h"
#include "interaction/choices.h"
#include "text/choices.h"
#include "text/floor.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

// Every shown choice needs an option to take: without one it would wait
// for ever.
int32_t read_shown_options(TextFloor& state, OptionList kind, const char* command) {
    int32_t count = read_option_list(state, kind, command);
    if (count == 0) report_error(state, "エラー", msg("%sに表示する選択肢がありません。", {command}));
    return count;
}

// The choice over the first `count` options; nothing when it ended without
// one (the right-click subroutine runs, or the game was reset).
std::optional<int32_t> choose(TextFloor& state, int32_t count) {
    const TextWindow& w = state.text_window;
    // A view of the stored texts, not a copy, so state.choices.text must not be changed while the
    // choice runs.
    std::span<const std::string> texts(state.choices.text.data(), static_cast<size_t>(count));
    int32_t n = select_option(state, texts, w.column, w.line);
    // A reset noticed by select_option's loop comes back as 0, which looks like the first option.
    // Callers therefore test for a pending reset themselves before they act on the number.
    if (state.control_flow.right_click_subroutine_started || n < 0) return std::nullopt;
    return n;
}

bool reset_if_requested(TextFloor& state) {
    if (!state.interpreter.reset_pending) return false;
    state.host->reset_game(state);
    return true;
}

void end_page(TextFloor& state) {
    new_page(state);
    commit_text_page(state);
}

void cmd_select(TextFloor& state) {
    int32_t count = read_shown_options(state, OptionList::Labelled, "select");
    std::optional<int32_t> n = choose(state, count);
    // Tested before the page ends, so that a reset neither commits the page nor jumps.
    if (!n || reset_if_requested(state)) return;
    end_page(state);
    jump_to_label(state, state.choices.label[static_cast<size_t>(*n)]);
}

void cmd_selgosub(TextFloor& state) {
    int32_t count = read_shown_options(state, OptionList::Labelled, "selgosub");
    std::optional<int32_t> n = choose(state, count);
    if (!n || reset_if_requested(state)) return;
    // script_pos now stands behind the option list, which is where the subroutine has to return.
    // It must be pushed before the jump moves the script elsewhere.
    push_call(state, state.script_pos, "gosub文のせいでスタックが溢れました。");
    end_page(state);
    jump_to_label(state, state.choices.label[static_cast<size_t>(*n)]);
}

void cmd_selnum(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "selnumの第一引数は数値変数です。");
    expect_comma(state);
    int32_t count = read_shown_options(state, OptionList::TextsOnly, "selnum");
    std::optional<int32_t> n = choose(state, count);
    if (!n) return;
    end_page(state);
    if (reset_if_requested(state)) return;
    // Options count from 0, so taking the first one stores 0.
    store_clamped(state, variable, *n);
}

void cmd_selectcolor(TextFloor& state) {
    uint32_t colors[2];
    for (int i = 0; i < 2; ++i) {
        if (i > 0) expect_comma(state);
        skip_blanks(state);
        if (current_byte(state) != '#') report_error(state, "エラー", msg("selectcolorのパラメータが違います。"));
        ++state.script_pos;
        colors[i] = static_cast<uint32_t>(read_color(state));
        // The six characters of the colour are stepped over by hand, which leaves script_pos at
        // the comma or the end of the command. The first colour is for the option under the
        // pointer, the second for the others.
        state.script_pos += 6;
    }
    state.choices.on_color = colors[0];
    state.choices.off_color = colors[1];
}

// ---- the custom choice ---------------------------------------------------------

void cmd_csel(TextFloor& state) {
    ChoiceState& choices = state.choices;
    // The count outlives this command: getcselnum reports it while the script builds its layout.
    choices.custom_count = read_option_list(state, OptionList::CustomLabelled, "csel");
    disable_save_point_once(state);
    TextWindow& w = state.text_window;
    ensure_text_layers(state);
    w.window_in_scene = true;
    refresh(state, nullptr);
    // The window is shown at once, without its effect, so that it is already up when the script at
    // customsel starts to draw.
    show_instant(state, {0, 0, state.script.screen_width - 1, state.script.screen_height - 1});
    w.window_shown = true;
    jump_to_label(state, "customsel");
}

void cmd_getcselnum(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "getcselnumの第一引数は数字変数です。");
    store_clamped(state, variable, state.choices.custom_count);
}

void cmd_getcselstr(TextFloor& state) {
    int32_t variable = read_string_destination(state, "getcselstrの第一引数は文字変数です。");
    expect_comma(state);
    // Only the checked number may be used as an index into the custom texts.
    int32_t n = checked_custom_option(state, read_number(state), "getcselstr");
    set_string_variable(state, variable, state.choices.custom_text[static_cast<size_t>(n)]);
}

void cmd_cselbtn(TextFloor& state) {
    int32_t n = checked_custom_option(state, read_number(state), "cselbtn");
    expect_comma(state);
    Button button;
    button.id = read_number(state);
    expect_comma(state);
    button.left = read_number(state);
    expect_comma(state);
    button.top = read_number(state);
    const TextWindow& w = state.text_window;
    int32_t bytes = static_cast<int32_t>(state.choices.custom_text[static_cast<size_t>(n)].size());
    // The text holds two bytes to a unit, so half its byte count is the number of cells. Eight
    // bytes at a pitch of 26 give 8 * 26 / 2 = 104 pixels across, one line high; vertical text
    // swaps the two roles.
    button.width = w.vertical ? w.pitch_x : bytes * w.pitch_x / 2;
    button.height = w.vertical ? bytes * w.pitch_y / 2 : w.pitch_y;
    // The option number is stored as a negative source position: option 0 becomes -1 and option 3
    // becomes -4. Starting at -1 keeps option 0 apart from a real position 0.
    button.src_x = -1 - n;
    button.src_y = 0;
    append_button(state, std::move(button));
}

void cmd_cselgoto(TextFloor& state) {
    int32_t n = checked_custom_option(state, read_number(state), "cselgoto");
    // csel leaves the page open, so it ends here, once an option is taken.
    end_page(state);
    jump_to_label(state, state.choices.label[static_cast<size_t>(n)]);
}

void cmd_selectbtnwait(TextFloor& state) {
    int32_t variable = read_numeric_destination(state, "textbtnwaitの第一引数は数字変数です。");
    state.buttons.text_button_mode = true;
    // Both modes are set on each call, because wait_on_buttons changes them for the other button
    // waits. Unlike btnwait, this command does not hide the text window.
    state.buttons.select_button_mode = true;
    store_clamped(state, variable, button_wait(state, state.text_window.setup.buttons_keep_window));
}

}  // namespace

std::span<const CommandDecl> choice_commands() {
    static constexpr CommandDecl commands[] = {
        {"csel", CommandPhase::Game, on<cmd_csel>},
        {"cselbtn", CommandPhase::Game, on<cmd_cselbtn>},
        {"cselgoto", CommandPhase::Game, on<cmd_cselgoto>},
        {"getcselnum", CommandPhase::Game, on<cmd_getcselnum>},
        {"getcselstr", CommandPhase::Game, on<cmd_getcselstr>},
        {"select", CommandPhase::Game, on<cmd_select>},
        {"selectbtnwait", CommandPhase::Game, on<cmd_selectbtnwait>},
        {"selectcolor", CommandPhase::Define, on<cmd_selectcolor>},
        {"selgosub", CommandPhase::Game, on<cmd_selgosub>},
        {"selnum", CommandPhase::Game, on<cmd_selnum>},
    };
    return commands;
}

}  // namespace kaleid
