// The commands of the music's loudness: the BGM volume and its fades, the
// ducking under voices, and the CD line volume.
#include <algorithm>
#include <cstdint>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "sound/bgm_level.h"
#include "sound/cd_player.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/sound_commands.h"

namespace kaleid {
namespace {

// Serves bgmvol and mp3vol in the game and their def… forms in the define phase. The range test is
// made on the converted attenuation, not on the number the script gave.
void cmd_bgmvol(SoundFloor& state) {
    const int32_t attenuation = attenuation_of_volume(evaluate_expression(state));
    if (attenuation < 0 || attenuation > SilentAttenuation)
        report_error(state, "エラー", msg("ボリュームは０～１００です。"));
    set_normal_bgm_attenuation(state, attenuation);
}

// Reads a destination written as % and a number, then stores the value there. The caller has
// computed the value before the destination is parsed.
void store_in_variable(SoundFloor& state, const char* message_utf8, int32_t value) {
    skip_blanks(state);
    if (current_byte(state) != '%') report_error(state, "構文エラー", msg(message_utf8));
    ++state.script_pos;
    int32_t number = read_number(state);
    set_numeric_variable(state, number, value);
}

void cmd_getbgmvol(SoundFloor& state) {
    // Scripts count loudness upwards, the state counts attenuation: an attenuation of 30 is
    // reported as 70.
    store_in_variable(state, "getbgmvolの第一引数は数字変数です。", 100 - bgm_attenuation(state));
}

void cmd_getcdvol(SoundFloor& state) {
    store_in_variable(state, "getcdvolの第一引数は数字変数です。", cd_volume_get(state));
}

// A negative time is no fade.
int32_t read_time(SoundFloor& state) { return std::max(evaluate_expression(state), 0); }

// The fade commands only record a time and start no fade themselves. A script value of -500 is
// stored as 0.
void cmd_bgmfadeout(SoundFloor& state) { state.sound.music.fades.bgm_out = read_time(state); }
void cmd_bgmfadein(SoundFloor& state) { state.sound.music.fades.bgm_in = read_time(state); }
void cmd_cdfadeout(SoundFloor& state) { state.sound.music.fades.cd_out = read_time(state); }
// Whatever the expression gives other than 0 turns the ducking on.
void cmd_bgmdownmode(SoundFloor& state) { set_ducking(state, evaluate_expression(state) != 0); }

void cmd_setcdvol(SoundFloor& state) { cd_volume_set(state, evaluate_expression(state)); }
// Only records the value; the line itself is not touched here. cd_restore_line is called by
// restorecdvol and again by shutdown_sound.
void cmd_setcdrestorevol(SoundFloor& state) { state.sound.music.fades.cd_restore = evaluate_expression(state); }
void cmd_resetcdrestorevol(SoundFloor& state) { state.sound.music.fades.cd_restore = -1; }
void cmd_restorecdvol(SoundFloor& state) { cd_restore_line(state); }

}  // namespace

std::span<const CommandDecl> volume_commands() {
    // Static, so the span handed out stays valid after the return. The mp3 names share their
    // handlers with the bgm names, so a change to one handler changes both spellings.
    static constexpr CommandDecl commands[] = {
        {"bgmdownmode", CommandPhase::Common, on<cmd_bgmdownmode>},
        {"bgmfadein", CommandPhase::Common, on<cmd_bgmfadein>},
        {"bgmfadeout", CommandPhase::Common, on<cmd_bgmfadeout>},
        {"bgmvol", CommandPhase::Game, on<cmd_bgmvol>},
        {"cdfadeout", CommandPhase::Common, on<cmd_cdfadeout>},
        {"defbgmvol", CommandPhase::Define, on<cmd_bgmvol>},
        {"defmp3vol", CommandPhase::Define, on<cmd_bgmvol>},
        {"getbgmvol", CommandPhase::Game, on<cmd_getbgmvol>},
        {"getcdvol", CommandPhase::Common, on<cmd_getcdvol>},
        {"getmp3vol", CommandPhase::Game, on<cmd_getbgmvol>},
        {"mp3fadein", CommandPhase::Common, on<cmd_bgmfadein>},
        {"mp3fadeout", CommandPhase::Common, on<cmd_bgmfadeout>},
        {"mp3vol", CommandPhase::Game, on<cmd_bgmvol>},
        {"resetcdrestorevol", CommandPhase::Common, on<cmd_resetcdrestorevol>},
        {"restorecdvol", CommandPhase::Common, on<cmd_restorecdvol>},
        {"setcdrestorevol", CommandPhase::Common, on<cmd_setcdrestorevol>},
        {"setcdvol", CommandPhase::Common, on<cmd_setcdvol>},
    };
    return commands;
}

}  // namespace kaleid
