// Commands of the script engine that belong to no narrower concern: starting
// the game and asking for a label.
#include "engine/commands.h"
#include "engine/control_flow.h"
#include "engine/core.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/host.h"
#include "engine/labels.h"
#include "engine/readers.h"
#include "engine/variables.h"

namespace kaleid {
namespace {

void cmd_game(Core& state) {
    state.interpreter.game_reached = true;
    state.host->game_started(state);
}

void cmd_labelexist(Core& state) {
    if (!take_byte(state, '%'))
        report_error(state, "エラー", msg("labelexistの第一引数は数字変数です。"));
    int32_t number = read_number(state);
    expect_comma(state);
    std::string label = read_label(state);
    set_numeric_variable(state, number, find_label(state.labels, label) ? 1 : 0);
}

}  // namespace

std::span<const CommandDecl> engine_commands() {
    static constexpr CommandDecl commands[] = {
        {"game", CommandPhase::Define, on<cmd_game>},
        {"labelexist", CommandPhase::Game, on<cmd_labelexist>},
    };
    return commands;
}

}  // namespace kaleid
