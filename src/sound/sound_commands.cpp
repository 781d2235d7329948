// The commands of sound effects, voices and their volumes.
#include <array>
#include <cstdint>
#include <string>

#include "sound/sound_commands.h"

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "sound/channels.h"
#include "sound/floor.h"
#include "sound/sounds.h"
#include "sound/wave_player.h"

namespace kaleid {
namespace {

// Channels past the table would reach memory that is no channel.
int32_t read_channel(SoundFloor& state) {
    int32_t channel = evaluate_expression(state);
    // The range in the message, 0 to 51, follows SoundChannelCount of 52 and has to change with
    // it.
    if (!valid_sound_channel(channel)) report_error(state, "エラー", msg("チャンネル番号は０～５１です。"));
    return channel;
}

// An empty name is a stop, the same as wavestop, so a script can silence the wave player without a
// second command.
void play_named(SoundFloor& state, bool loop) {
    std::string name = read_string(state);
    if (name.empty()) wave_stop(state);
    else play_wave(state, name, loop);
}

void cmd_wave(SoundFloor& state) {
    // Takes back a pending request to stop at the next left-button release, which belongs to a v…
    // voice and not to this sound.
    state.sound.click_stop = false;
    play_named(state, false);
}

void cmd_waveloop(SoundFloor& state) {
    state.sound.click_stop = false;
    play_named(state, true);
}

void cmd_wavestop(SoundFloor& state) { wave_stop(state); }

// Channel, comma and name are all read before anything acts, because each read moves the script
// position on. An empty name stops just this channel: on channel 3 it leaves channel 4 playing.
void play_on_channel(SoundFloor& state, bool loop) {
    int32_t channel = read_channel(state);
    expect_comma(state);
    std::string name = read_string(state);
    if (name.empty()) stop_sound_channel(state, channel);
    else play_channel(state, channel, name, loop);
}

void cmd_dwave(SoundFloor& state) { play_on_channel(state, false); }

void cmd_dwaveloop(SoundFloor& state) {
    // Only the looping form clears click_stop; dwave leaves a waiting click stop in force.
    state.sound.click_stop = false;
    play_on_channel(state, true);
}

// First half of a two-step start: the sound is loaded here, and dwaveplay or dwaveplayloop later
// starts it by channel number alone.
void cmd_dwaveload(SoundFloor& state) {
    int32_t channel = read_channel(state);
    expect_comma(state);
    std::string name = read_string(state);
    if (name.empty()) stop_sound_channel(state, channel);
    else load_channel(state, channel, name);
}

void cmd_dwaveplay(SoundFloor& state) { play_sound_channel(state, read_channel(state), false); }
void cmd_dwaveplayloop(SoundFloor& state) { play_sound_channel(state, read_channel(state), true); }
void cmd_dwavestop(SoundFloor& state) { stop_sound_channel(state, read_channel(state)); }
void cmd_dsound(SoundFloor& state) { initialise_sound_channels(state); }

void cmd_voicevol(SoundFloor& state) { set_voice_volume(state, evaluate_expression(state)); }
void cmd_sevol(SoundFloor& state) { set_effect_volume(state, evaluate_expression(state)); }

void cmd_chvol(SoundFloor& state) {
    int32_t channel = read_channel(state);
    expect_comma(state);
    int32_t volume = evaluate_expression(state);
    // −1 asks for a stop and is no volume, so it is tested before the conversion; 0 still goes
    // through as an attenuation.
    if (volume == -1) stop_sound_channel(state, channel);
    else set_channel_attenuation(state, channel, attenuation_of_volume(volume));
}

// The argument is a destination, not a value. The % is checked and stepped over by hand so that
// what follows is read as the variable's number, not as its contents. With %5 and an attenuation
// of 30, variable 5 receives 70.
void store_volume(SoundFloor& state, const char* message_utf8, int32_t attenuation) {
    skip_blanks(state);
    if (current_byte(state) != '%') report_error(state, "構文エラー", msg(message_utf8));
    ++state.script_pos;
    int32_t number = read_number(state);
    set_numeric_variable(state, number, 100 - attenuation);
}

void cmd_getvoicevol(SoundFloor& state) {
    store_volume(state, "getvoicevolの第一引数は数字変数です。", state.sound.voice_attenuation);
}

void cmd_getsevol(SoundFloor& state) {
    store_volume(state, "getsevolの第一引数は数字変数です。", state.sound.effect_attenuation);
}

// Nothing among these commands clears the flag again. It quiets the load error in find_sound for
// channel playing alone; dwaveload and the wave player still report a missing file.
void cmd_nodv(SoundFloor& state) { state.sound.no_dwave_errors = true; }
void cmd_mode_wave_demo(SoundFloor& state) { state.sound.wave_demo = true; }
void cmd_delbgmvol(SoundFloor& state) { state.sound.hide_bgm_slider = true; }
void cmd_voltest(SoundFloor&) {}

void cmd_soundpressplgin(SoundFloor& state) {
    // One string holds library and extension with a bar between them. It is stored whole and
    // find_plugin splits it; the first entry for an extension wins, so the order of registration
    // counts.
    std::string entry = read_string(state);
    // Tested before the entry is added: with 49 stored the 50th still fits, and the next one is an
    // error.
    if (static_cast<int32_t>(state.sound.plugins.size()) >= MaxSoundPlugins)
        report_error(state, "エラー", msg("Sound press plug-in設定が多すぎます。"));
    // Only ASCII letters change case: Shift_JIS trail bytes stay as they are.
    for (char& c : entry)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    state.sound.plugins.push_back(std::move(entry));
}

// Names separated by commas, into consecutive slots.
template <size_t N>
void read_names(SoundFloor& state, std::array<std::string, N>& names) {
    // The array's size sets how many names the script must give: clickvoice reads two, selectvoice
    // three and menuselectvoice seven, with a comma before each but the first. Slots fill in
    // script order, so the position decides which event a name serves.
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) expect_comma(state);
        names[i] = read_string(state);
    }
}

void cmd_clickvoice(SoundFloor& state) { read_names(state, state.sound.system_names.click); }
void cmd_selectvoice(SoundFloor& state) { read_names(state, state.sound.system_names.select); }
void cmd_menuselectvoice(SoundFloor& state) { read_names(state, state.sound.system_names.menu); }
void cmd_lookbackvoice(SoundFloor& state) { state.sound.system_names.lookback = read_string(state); }

}  // namespace

std::span<const CommandDecl> sound_commands() {
    // Static, because the returned span only points at the table and must outlive the call.
    // defsevol and sevol share one handler, as do defvoicevol and voicevol; only the phase
    // differs, so a change to either handler affects both phases.
    static constexpr CommandDecl commands[] = {
        {"chvol", CommandPhase::Game, on<cmd_chvol>},
        {"clickvoice", CommandPhase::Define, on<cmd_clickvoice>},
        {"defsevol", CommandPhase::Define, on<cmd_sevol>},
        {"defvoicevol", CommandPhase::Define, on<cmd_voicevol>},
        {"delbgmvol", CommandPhase::Define, on<cmd_delbgmvol>},
        {"dsound", CommandPhase::Define, on<cmd_dsound>},
        {"dwave", CommandPhase::Game, on<cmd_dwave>},
        {"dwaveload", CommandPhase::Game, on<cmd_dwaveload>},
        {"dwaveloop", CommandPhase::Game, on<cmd_dwaveloop>},
        {"dwaveplay", CommandPhase::Game, on<cmd_dwaveplay>},
        {"dwaveplayloop", CommandPhase::Game, on<cmd_dwaveplayloop>},
        {"dwavestop", CommandPhase::Game, on<cmd_dwavestop>},
        {"getsevol", CommandPhase::Game, on<cmd_getsevol>},
        {"getvoicevol", CommandPhase::Game, on<cmd_getvoicevol>},
        {"lookbackvoice", CommandPhase::Define, on<cmd_lookbackvoice>},
        {"menuselectvoice", CommandPhase::Define, on<cmd_menuselectvoice>},
        {"mode_wave_demo", CommandPhase::Define, on<cmd_mode_wave_demo>},
        {"nodv", CommandPhase::Define, on<cmd_nodv>},
        {"selectvoice", CommandPhase::Define, on<cmd_selectvoice>},
        {"sevol", CommandPhase::Game, on<cmd_sevol>},
        {"soundpressplgin", CommandPhase::Define, on<cmd_soundpressplgin>},
        {"voicevol", CommandPhase::Game, on<cmd_voicevol>},
        {"voltest", CommandPhase::Game, on<cmd_voltest>},
        {"wave", CommandPhase::Game, on<cmd_wave>},
        {"waveloop", CommandPhase::Game, on<cmd_waveloop>},
        {"wavestop", CommandPhase::Game, on<cmd_wavestop>},
    };
    return commands;
}

}  // namespace kaleid
