// Commands of the script engine that belong to no narrower concern: starting
// the game and asking for a label; and the binder of all engine commands.
#include "engine/commands.h"
#include "engine/control_flow.h"
#include "shell/engine_state.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

void cmd_game(EngineState& state) {
    state.interpreter.game_reached = true;
    state.host->game_started(state);
}

void cmd_labelexist(EngineState& state) {
    if (!take_byte(state, '%'))
        report_error(state, "エラー", msg("labelexistの第一引数は数字変数です。"));
    int32_t number = read_number(state);
    expect_comma(state);
    std::string label = read_label(state);
    set_numeric_variable(state, number, find_label(state.labels, label) ? 1 : 0);
}

}  // namespace

void bind_engine_commands(CommandTable& table) {
    bind_command(table, "game", cmd_game);
    bind_command(table, "labelexist", cmd_labelexist);
    bind_condition_commands(table);
    bind_control_flow_commands(table);
    bind_variable_commands(table);
}

}  // namespace kaleid
