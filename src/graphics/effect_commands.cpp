// The commands that define effects and their speed.
#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "graphics/effects.h"
#include "graphics/floor.h"

namespace kaleid {
namespace {

// type [, duration [, image]]: type 1 takes nothing more; masks (15, 18) and
// libraries (99) name their picture or library.
EffectEntry read_effect_definition(GraphicsFloor& state) {
    EffectEntry e;
    e.type = read_number(state);
    // No comma is consumed for type 1; the duration and image keep their defaults.
    if (e.type == 1) return e;
    expect_comma(state);
    e.duration = read_number(state);
    if (e.type == 15 || e.type == 18) {
        expect_comma(state);
        e.image = read_string(state);
    } else if (e.type == 99 && take_byte(state, ',')) {
        e.image = read_string(state);
    }
    return e;
}

void cmd_effect(GraphicsFloor& state) {
    int32_t number = read_number(state);
    // Checked before the rest is read, so a number outside the range never reaches the table.
    if (number < 2 || number > 255)
        report_error(state, "パラメータエラー", msg("effect命令の第一パラメータは2～255です。"));
    expect_comma(state);
    state.effects.table[static_cast<size_t>(number)] = read_effect_definition(state);
}

void cmd_windoweffect(GraphicsFloor& state) {
    state.effects.window = read_effect_definition(state);
}

void cmd_effectblank(GraphicsFloor& state) {
    // Milliseconds that run_effect waits after an effect; zero or less means no wait, and type 1
    // skips it.
    state.effects.blank = read_number(state);
}

void cmd_effectcut(GraphicsFloor& state) {
    // Matters only while skipping: run_effect then shows the picture at once instead of dividing
    // the duration by 8.
    state.effects.cut = true;
}

void cmd_seteffectspeed(GraphicsFloor& state) {
    // In run_effect, 1 halves the duration and 2 replaces the effect with type 1; other values
    // change nothing.
    state.effects.speed = read_number(state);
}

void cmd_geteffectspeed(GraphicsFloor& state) {
    int32_t number = read_numeric_destination(state, "geteffectspeedの第一引数は数字変数です。");
    store_clamped(state, number, state.effects.speed);
}

}  // namespace

std::span<const CommandDecl> effect_commands() {
    // Static, because the returned span points into the table after the function ends.
    static constexpr CommandDecl commands[] = {
        {"effect", CommandPhase::Define, on<cmd_effect>},
        {"effectblank", CommandPhase::Define, on<cmd_effectblank>},
        {"effectcut", CommandPhase::Define, on<cmd_effectcut>},
        {"geteffectspeed", CommandPhase::Common, on<cmd_geteffectspeed>},
        {"seteffectspeed", CommandPhase::Common, on<cmd_seteffectspeed>},
        {"windoweffect", CommandPhase::Common, on<cmd_windoweffect>},
    };
    return commands;
}

}  // namespace kaleid
