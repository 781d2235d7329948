// A game directory with a few sounds in it, and a way to run a short game.
#pragma once

#include <string>

#include "platform/audio_fixtures.h"
#include "platform/audio_mixer.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "support/game_dir.h"

namespace kaleid::test {

// Tones of 16000 on the left at 44100 Hz, so a level read back from the
// mixer tells the gain directly.
constexpr int16_t SoundLevel = 16000;

inline void write_sounds(GameDir& dir) {
    dir.write_bytes("a.wav", pcm_wave(44100, 1, 16, test_tone(11025, 1, SoundLevel)));  // 250 ms
    dir.write_bytes("b.wav", pcm_wave(22050, 2, 16, test_tone(2205, 2, SoundLevel)));   // 100 ms
    dir.write_bytes("voice/a01.wav", pcm_wave(22050, 1, 8, test_tone(22050, 1, SoundLevel)));  // 1 s
    dir.write_bytes("voice/a01.mp3",
                    encode_with_libsndfile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1,
                                           test_tone(44100, 1, SoundLevel)));
    dir.write_bytes("short.ogg",
                    encode_with_libsndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, test_tone(8820, 1, SoundLevel)));
    dir.write_bytes("noise.wav", "RIFFxxxxWAVEjunkjunkjunk");
}

// Runs "*define <define> game *start <game> end".
inline TestEngine::Outcome run_sound_game(TestEngine& engine, const std::string& define, const std::string& game) {
    write_sounds(engine.dir());
    engine.load("*define\n" + define + "game\n*start\n" + game + "end\n");
    return engine.run();
}

inline AudioMixer& mixer_of(TestEngine& engine) { return engine.state().backend->audio(); }

// The size of the left sample the mixer makes next: with one voice
// sounding, its level.
inline int next_level(TestEngine& engine) {
    int16_t frame[2];
    mixer_of(engine).mix(frame, 1);
    return std::abs(int{frame[0]});
}

}  // namespace kaleid::test
