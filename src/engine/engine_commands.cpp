// Commands of the script engine that the interpreter's own life depends on:
// starting the game, jumps and calls, ending and restarting.
#include "engine/callstack.h"
#include "engine/commands.h"
#include "engine/engine_state.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "platform/platform.h"
#include "shell/lifecycle.h"

namespace kaleid {
namespace {

void cmd_game(EngineState& state) { state.interpreter.game_reached = true; }

void cmd_goto(EngineState& state) {
    std::string label = read_label(state);
    jump_to_label(state, label);
}

void cmd_gosub(EngineState& state) {
    if (state.call_stack.depth > 999)
        report_error(state, "スタックエラー", msg("gosub文のせいでスタックが溢れました。"));
    std::string label = read_label(state);
    push_call(state, state.script_pos, "gosub文のせいでスタックが溢れました。");
    jump_to_label(state, label);
}

void cmd_return(EngineState& state) {
    if (state.call_stack.depth == 0)
        report_error(state, "スタックエラー", msg("returnとgosub文が正しく対応していません。"));
    state.script_pos = pop_call(state);
}

void cmd_defsub(EngineState& state) {
    std::string name = read_token(state);
    if (!name.empty() && name[0] == '_')
        report_error(state, "エラー", msg("defsubサブルーチンの一文字目に_は使えません。"));
    state.interpreter.subroutines.insert(name);
}

void cmd_end(EngineState&) { throw StopRequest{StopReason::End}; }

void cmd_reset(EngineState& state) { reset_game(state); }

void cmd_definereset(EngineState& state) { state.interpreter.restart_request = true; }

void cmd_labelexist(EngineState& state) {
    skip_blanks(state);
    if (current_byte(state) != '%') report_error(state, "エラー", msg("labelexistの第一引数は数字変数です。"));
    ++state.script_pos;
    int32_t number = read_number(state);
    expect_comma(state);
    std::string label = read_label(state);
    set_numeric_variable(state, number, find_label(state.labels, label) ? 1 : 0);
}

// Assignment of one value; arrays, limits and expressions join it as the
// variable commands grow.
void cmd_mov(EngineState& state) {
    skip_blanks(state);
    char c = current_byte(state);
    if (c == '%') {
        ++state.script_pos;
        int32_t number = read_number(state);
        expect_comma(state);
        set_numeric_variable(state, number, read_number(state));
    } else if (c == '$') {
        ++state.script_pos;
        int32_t number = read_number(state);
        expect_comma(state);
        set_string_variable(state, number, read_string(state));
    } else {
        report_error(state, "エラー", msg("movの第一引数が変数ではありません。"));
    }
}

}  // namespace

void bind_engine_commands(CommandTable& table) {
    bind_command(table, "definereset", cmd_definereset);
    bind_command(table, "defsub", cmd_defsub);
    bind_command(table, "end", cmd_end);
    bind_command(table, "game", cmd_game);
    bind_command(table, "gosub", cmd_gosub);
    bind_command(table, "goto", cmd_goto);
    bind_command(table, "labelexist", cmd_labelexist);
    bind_command(table, "mov", cmd_mov);
    bind_command(table, "reset", cmd_reset);
    bind_command(table, "return", cmd_return);
}

}  // namespace kaleid
