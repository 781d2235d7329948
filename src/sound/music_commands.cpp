// The commands of background music: MIDI and CD tracks (play…), the music
// player (bgm…, mp3…) and intro-and-loop music (loopbgm…).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/commands.h"
#include "engine/readers.h"
#include "sound/cd_player.h"
#include "sound/floor.h"
#include "sound/loop_bgm.h"
#include "sound/midi_player.h"
#include "sound/music_player.h"
#include "sound/sound_commands.h"
#include "sound/wave_player.h"

namespace kaleid {
namespace {

// "*n" names CD track n; the digits after the star, 0 without any.
int32_t cd_track_number(std::string_view text) {
    // Reading stops at the first character that is not a digit, so "*12a" gives 12, and a bare "*"
    // gives 0, which `cd_play` takes as a stop. The limit is tested before each digit is added, so
    // the result cannot pass 999999 and fits 32 bits.
    int64_t n = 0;
    for (size_t i = 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (text[i] - '0');
    return static_cast<int32_t>(n);
}

// Only the player that the name selects is touched: starting a CD track leaves MIDI music playing,
// and the other way round. An empty name goes to `midi_play` and so stops just the MIDI file.
void play_named(SoundFloor& state, bool loop) {
    std::string name = read_string(state);
    if (!name.empty() && name[0] == '*') cd_play(state, cd_track_number(name), loop);
    else midi_play(state, name, loop);
}

void cmd_play(SoundFloor& state) { play_named(state, true); }
void cmd_playonce(SoundFloor& state) { play_named(state, false); }

void cmd_playstop(SoundFloor& state) {
    cd_stop(state);
    midi_stop(state);
}

// LoopBgm is the one music that `stop` leaves playing.
void cmd_stop(SoundFloor& state) {
    // With a fade-out time set, this call can last for the whole fade and the second of silence,
    // and the other players are stopped only after it.
    cd_stop(state);
    midi_stop(state);
    wave_stop(state);
    music_stop(state);
}

// `Loop` is whether the piece repeats, `Resume` whether a save keeps it. They are independent:
// `bgmsave` plays once but is restarted by a load, `bgmonce` plays once and is not.
template <bool Loop, bool Resume>
void cmd_music(SoundFloor& state) {
    std::string name = read_string(state);
    // A plain stop leaves the resume flag as the last piece set it.
    if (name.empty()) return music_stop(state);
    music_play(state, name, Loop);
    state.sound.music.resume = Resume;
}

void cmd_bgmstop(SoundFloor& state) { music_stop(state); }

void cmd_loopbgm(SoundFloor& state) {
    std::string intro = read_string(state);
    expect_comma(state);
    // Both names are read before either is acted on, so an empty intro still takes its second
    // argument from the script.
    std::string loop = read_string(state);
    if (intro.empty()) loopbgm_stop(state);
    else loopbgm_play(state, intro, loop);
    // `saved_music` tests this flag for the music player's piece only; the intro and loop names
    // are saved whatever it says.
    state.sound.music.resume = true;
}

void cmd_loopbgmstop(SoundFloor& state) { loopbgm_stop(state); }

}  // namespace

std::span<const CommandDecl> music_commands() {
    // Static because the returned span points into the table and must outlive the call. `bgm` and
    // `mp3` are not twins: `bgm` loops and is saved, while the counterpart of `mp3` is `bgmonce`.
    static constexpr CommandDecl commands[] = {
        {"bgm", CommandPhase::Game, on<cmd_music<true, true>>},
        {"bgmonce", CommandPhase::Game, on<cmd_music<false, false>>},
        {"bgmsave", CommandPhase::Game, on<cmd_music<false, true>>},
        {"bgmstop", CommandPhase::Game, on<cmd_bgmstop>},
        {"loopbgm", CommandPhase::Game, on<cmd_loopbgm>},
        {"loopbgmstop", CommandPhase::Game, on<cmd_loopbgmstop>},
        {"mp3", CommandPhase::Game, on<cmd_music<false, false>>},
        {"mp3loop", CommandPhase::Game, on<cmd_music<true, true>>},
        {"mp3save", CommandPhase::Game, on<cmd_music<false, true>>},
        {"mp3stop", CommandPhase::Game, on<cmd_bgmstop>},
        {"play", CommandPhase::Game, on<cmd_play>},
        {"playonce", CommandPhase::Game, on<cmd_playonce>},
        {"playstop", CommandPhase::Game, on<cmd_playstop>},
        {"stop", CommandPhase::Game, on<cmd_stop>},
    };
    return commands;
}

}  // namespace kaleid
