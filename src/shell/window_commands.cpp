// The main window's title and the plain message boxes of scripts. While a box
// is open the window's timer is held, so nothing runs on its ticks behind it.
#include <string>

#include "shell/shell_commands.h"

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/readers.h"
#include "engine/value_commands.h"
#include "engine/variables.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "shell/app.h"
#include "shell/engine_state.h"
#include "shell/window_timer.h"

namespace kaleid {
namespace {

// Takes the title first, although the scripts give the text first; the callers swap them. Both
// arrive in Shift_JIS and are converted for the platform. The timer is switched on afterwards
// whatever it was before.
MessageBoxAnswer show_box(EngineState& state, std::string_view title_sjis, std::string_view text_sjis,
                          MessageBoxButtons buttons) {
    stop_window_timer(state);
    MessageBoxAnswer answer =
        state.backend->message_box(cp932_to_utf8(title_sjis), cp932_to_utf8(text_sjis), buttons, MessageBoxIcon::None);
    start_window_timer(state);
    return answer;
}

void cmd_caption(EngineState& state) {
    // The caption is kept in Shift_JIS, as the script gave it; only the copy for the platform is
    // UTF-8.
    state.window.caption = read_string(state);
    state.backend->set_title(cp932_to_utf8(state.window.caption));
}

void cmd_mesbox(EngineState& state) {
    std::string text = read_string(state);
    expect_comma(state);
    std::string title = read_string(state);
    show_box(state, title, text, MessageBoxButtons::Ok);
}

// `%var,text,title`: 1 when the first button was chosen, 0 otherwise.
void question_box(EngineState& state, std::string_view wrong_destination, MessageBoxButtons buttons,
                  MessageBoxAnswer first) {
    // The destination and both texts are read before the box opens, so a mistake in the line is
    // reported without asking the player anything.
    int32_t number = read_numeric_destination(state, wrong_destination);
    expect_comma(state);
    std::string text = read_string(state);
    expect_comma(state);
    std::string title = read_string(state);
    // The variable is set after the box has closed. With `yesnobox %3,"Quit?","Game"`, Yes puts 1
    // in %3; No, or any other answer, puts 0.
    set_numeric_variable(state, number, show_box(state, title, text, buttons) == first ? 1 : 0);
}

void cmd_yesnobox(EngineState& state) {
    question_box(state, "yesnoboxの引数は数字変数です。", MessageBoxButtons::YesNo, MessageBoxAnswer::Yes);
}

void cmd_okcancelbox(EngineState& state) {
    question_box(state, "okcancelboxの引数は数字変数です。", MessageBoxButtons::OkCancel, MessageBoxAnswer::Ok);
}

// The title is plain ASCII, which reads the same in Shift_JIS, so it can go through the conversion
// in show_box.
void cmd_testfunc(EngineState& state) { show_box(state, "testfunc:", cd_drive_name(state), MessageBoxButtons::Ok); }

}  // namespace

std::span<const CommandDecl> window_commands() {
    // The commands are listed for the Common phase, unlike those of the system menu, which are
    // split between Define and Game.
    static constexpr CommandDecl commands[] = {
        {"caption", CommandPhase::Common, on<cmd_caption>},
        {"mesbox", CommandPhase::Common, on<cmd_mesbox>},
        {"yesnobox", CommandPhase::Common, on<cmd_yesnobox>},
        {"okcancelbox", CommandPhase::Common, on<cmd_okcancelbox>},
        {"testfunc", CommandPhase::Common, on<cmd_testfunc>},
    };
    return commands;
}

}  // namespace kaleid
