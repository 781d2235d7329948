// The music players on a running engine: the load errors and their
// noloaderror silence, the MIDI extension rule, a CD track that is already
// playing, the mp3 voice's flag, what a save keeps and a load restarts, the
// hand-over's bookkeeping and a stop that meets the lock it already holds.
#include <gtest/gtest.h>

#include "interaction/waits.h"
#include "platform/audio_fixtures.h"
#include "sound/cd_player.h"
#include "sound/channels.h"
#include "sound/loop_bgm.h"
#include "sound/music.h"
#include "sound/music_player.h"
#include "sound/sound_test_support.h"
#include "sound/sounds.h"
#include "sound/voices.h"
#include "support/game_script.h"
#include "support/midi_writer.h"

namespace kaleid::test {
namespace {

TEST(Music, MissingFilesAreLoadErrors) {
    expect_errors({
        {"bgm \"none.ogg\"", "ロードエラー", "ファイルnone.oggを開けません。"},
        {"mp3loop \"none.mp3\"", "ロードエラー", "ファイルnone.mp3を開けません。"},
        {"play \"none.mid\"", "ロードエラー", "ファイルnone.midを開けません。"},
        {"loopbgm \"none.wav\",\"none2.wav\"", "ロードエラー", "ファイルnone.wavを開けません。"},
    });
}

TEST(Music, NoLoadErrorPlaysNothingQuietly) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(
        engine, "bgm \"none.ogg\"\nmp3 \"none.mp3\"\nplay \"none.mid\"\nloopbgm \"none.wav\",\"none2.wav\"", "noloaderror\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
}

TEST(Music, MidiNeedsItsExtensionOrAPlugin) {
    TestEngine engine;
    engine.dir().write_bytes("song.rmi", midi_file({{0, 100}}));
    TestEngine::Outcome outcome = run_game(engine, "play \"song.rmi\"");
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.text.find("ファイルsong.rmiを開けません。"), std::string::npos) << outcome.text;
}

TEST(Music, CdTrackThatPlaysIsNotStartedAgain) {
    TestEngine engine;
    for (const char* name : {"cd/track01.wav", "cd/track02.wav", "cd/track03.wav"})
        engine.dir().write_bytes(name, pcm_wave(44100, 1, 16, test_tone(44100, 1)));
    ASSERT_FALSE(run_game(engine, "play \"*2\"\nwait 100").error);
    const CdPlayer& cd = engine.state().sound.music.cd;
    ASSERT_TRUE(cd.voice);
    VoiceId first = cd.voice;
    cd_play(engine.state(), 2, true);
    EXPECT_EQ(cd.voice, first);
    EXPECT_EQ(cd.current_track, 2);
}

TEST(Music, Mp3VoiceFlagEndsWithTheVoice) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "voicevol 0\nmva01\n").error);
    EngineState& state = engine.state();
    EXPECT_TRUE(music_voice_playing(state));
    EXPECT_EQ(next_level(engine), 0);  // at the voice volume
    wait_ms(state, 1100);              // the voice is a second long
    EXPECT_FALSE(state.sound.music.music.carries_voice);
    EXPECT_FALSE(music_voice_playing(state));
    // The next music plays at the BGM volume again.
    music_play(state, "a.wav", true);
    EXPECT_GT(next_level(engine), 10000);
    // And a stopped voice clears the flag as well.
    play_voice_shortcut(state, VoiceShortcut::Mp3, "a01");
    EXPECT_TRUE(state.sound.music.music.carries_voice);
    stop_all_sound(state);
    EXPECT_FALSE(state.sound.music.music.carries_voice);
}

TEST(Music, SavesKeepWhatALoadRestarts) {
    struct Case {
        const char* command;
        bool kept;
        bool looping;
    } cases[] = {
        {"bgm", true, true},   {"mp3loop", true, true}, {"bgmsave", true, false},
        {"mp3save", true, false}, {"bgmonce", false, false}, {"mp3", false, false},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        ASSERT_FALSE(run_sound_game(engine, "", std::string(c.command) + " \"a.wav\"\n").error) << c.command;
        SavedMusic saved = saved_music(engine.state());
        EXPECT_EQ(saved.music, c.kept ? "a.wav" : "") << c.command;
        EXPECT_EQ(saved.music_looping, c.looping) << c.command;
        stop_all_sound(engine.state());
        resume_saved_music(engine.state(), saved);
        EXPECT_EQ(mixer_of(engine).playing_voices(), c.kept ? 1u : 0u) << c.command;
    }
    TestEngine engine;
    engine.dir().write_bytes("bgm.mid", midi_file({{0, 1000}}));
    ASSERT_FALSE(run_sound_game(engine, "", "play \"bgm.mid\"\nloopbgm \"a.wav\",\"b.wav\"\n").error);
    SavedMusic saved = saved_music(engine.state());
    EXPECT_EQ(saved.midi, "bgm.mid");
    EXPECT_TRUE(saved.midi_looping);
    EXPECT_EQ(saved.loop_intro, "a.wav");
    EXPECT_EQ(saved.loop_repeat, "b.wav");
    stop_all_sound(engine.state());
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    resume_saved_music(engine.state(), saved);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 2u);  // the MIDI file and the intro
}

const SoundChannel& channel(TestEngine& engine, int32_t n) {
    return engine.state().sound.channels.channels[static_cast<size_t>(n)];
}

TEST(Music, HandOverLeavesTheLoopChannelPlaying) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "loopbgm \"b.wav\",\"a.wav\"\n").error);  // 100 ms intro
    EngineState& state = engine.state();
    EXPECT_EQ(state.sound.music.handover.stage, 1);
    EXPECT_TRUE(channel(engine, LoopIntroChannel).playing);
    wait_ms(state, 150);
    EXPECT_EQ(state.sound.music.handover.stage, 2);
    EXPECT_FALSE(channel(engine, LoopIntroChannel).loaded);
    EXPECT_TRUE(channel(engine, LoopRepeatChannel).playing);
    EXPECT_TRUE(channel(engine, LoopRepeatChannel).looping);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 1u);
    loopbgm_stop(state);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    EXPECT_EQ(state.sound.music.handover.stage, 0);
}

// A stop inside a stop (a close or reset met while the lock is held, as a
// fade that pumps messages would meet it) neither waits for itself nor
// leaves anything playing.
TEST(Music, StopWithinAStopOnTheSameThread) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "loopbgm \"b.wav\",\"a.wav\"\n").error);
    EngineState& state = engine.state();
    {
        std::lock_guard<std::recursive_mutex> hold(state.sound.music.handover.lock);
        stop_all_sound(state);
        loopbgm_stop(state);
        reset_sound(state);
    }
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    EXPECT_TRUE(state.sound.music.loop_bgm.intro.empty());
}

}  // namespace
}  // namespace kaleid::test
