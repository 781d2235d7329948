// The sound commands on a running engine: channels and the wave player, what
// stops them, the volumes, the voice shortcuts, the extension rules and the
// errors scripts can make.
#include <gtest/gtest.h>

#include "engine/modes.h"
#include "interaction/waits.h"
#include "platform/messages.h"
#include "shell/events.h"
#include "sound/channels.h"
#include "sound/sound_test_support.h"
#include "sound/sounds.h"
#include "sound/voices.h"
#include "sound/wave_player.h"

namespace kaleid::test {
namespace {

// Runs scripts of sound commands on a fresh engine, then looks at three things: the channel
// records, the wave player's state and what the mixer really plays. Time moves through wait_ms,
// which also lets the timer's housekeeping run, so a finished channel is emptied during a wait. A
// channel can be loaded without playing, and stopping it unloads it. Some tests call the engine
// functions directly, to reach settings and clicks that come from outside the script.
const SoundChannel& channel(TestEngine& engine, int32_t n) {
    return engine.state().sound.channels.channels[static_cast<size_t>(n)];
}

// Loaded, playing and looping are separate flags, and the mixer's own view of the voice is checked
// beside them. The two waits add up to 270 ms, just past the end of the 250 ms sound.
TEST(SoundCommands, DwavePlaysOnceAndTheHousekeepingEmptiesTheChannel) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_sound_game(engine, "", "dwave 1,\"a.wav\"\n");
    ASSERT_FALSE(outcome.error) << outcome.title << outcome.text;
    EngineState& state = engine.state();
    EXPECT_TRUE(sound_channels_initialised(state));
    ASSERT_TRUE(channel(engine, 1).loaded);
    EXPECT_TRUE(channel(engine, 1).playing);
    EXPECT_FALSE(channel(engine, 1).looping);
    EXPECT_TRUE(mixer_of(engine).voice_playing(channel(engine, 1).voice));
    wait_ms(state, 200);
    EXPECT_TRUE(sound_channel_playing(state, 1));
    wait_ms(state, 70);  // 250 ms of sound, and a tick of the 10 ms timer
    EXPECT_FALSE(channel(engine, 1).loaded) << "the timer's housekeeping releases an ended channel";
    EXPECT_FALSE(sound_channel_playing(state, 1));
}

// An empty name on channel 3 ends the loop that was started there. The one-second wait is four
// times the length of a.wav, so channel 2 can only still be sounding because it repeats.
TEST(SoundCommands, LoopsPlayOnAndEmptyNamesStop) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_sound_game(engine, "",
                                           "dwaveloop 2,\"a.wav\"\n"
                                           "dwaveloop 3,\"b.wav\"\n"
                                           "dwave 3,\"\"\n"
                                           "waveloop \"b.wav\"\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EngineState& state = engine.state();
    wait_ms(state, 1000);
    EXPECT_TRUE(channel(engine, 2).loaded);
    EXPECT_TRUE(mixer_of(engine).voice_playing(channel(engine, 2).voice));
    EXPECT_FALSE(channel(engine, 3).loaded);
    EXPECT_TRUE(state.sound.wave.looping);
    EXPECT_FALSE(wave_is_stopped(state));
    // A looping wave is neither stopped nor playing once: the two queries are not opposites, and
    // code that waits for a wave to end must not wait for a loop.
    EXPECT_FALSE(wave_is_playing_once(state));
    EXPECT_EQ(state.sound.wave.name, "b.wav");
    EXPECT_TRUE(state.sound.wave.recorded_looping);
}

// Loading prepares a voice without starting it, so the channel is loaded while the mixer reports
// silence. Stopping releases the sound, and it would have to be loaded again before another play.
TEST(SoundCommands, LoadThenPlayAndStop) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwaveload 4,\"a.wav\"\n").error);
    EngineState& state = engine.state();
    ASSERT_TRUE(channel(engine, 4).loaded);
    EXPECT_FALSE(channel(engine, 4).playing);
    EXPECT_FALSE(mixer_of(engine).voice_playing(channel(engine, 4).voice));
    play_sound_channel(state, 4, true);
    EXPECT_TRUE(mixer_of(engine).voice_playing(channel(engine, 4).voice));
    stop_sound_channel(state, 4);
    EXPECT_FALSE(channel(engine, 4).loaded);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
}

// Channel 7 is stopped without ever having played, and must still be unloaded. The two voices left
// are the loop on 5 and the single play on 6.
TEST(SoundCommands, ScriptedLoadPlayAndStopCommands) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwaveload 5,\"a.wav\"\ndwaveplayloop 5\ndwaveload 6,\"a.wav\"\n"
                                      "dwaveplay 6\ndwaveload 7,\"a.wav\"\ndwavestop 7\n")
                     .error);
    EXPECT_TRUE(channel(engine, 5).looping);
    EXPECT_TRUE(channel(engine, 5).playing);
    EXPECT_TRUE(channel(engine, 6).playing);
    EXPECT_FALSE(channel(engine, 6).looping);
    EXPECT_FALSE(channel(engine, 7).loaded);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 2u);
}

// The define section sets the starting volumes and the game section changes them while both loops
// play, so the new levels must reach sounds already started. Volume 60 is stored as attenuation 40
// and volume 20 as 80.
TEST(SoundCommands, VolumesAreStoredAsAttenuationAndApplied) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_sound_game(engine, "defvoicevol 90\ndefsevol 80\n",
                                           "getvoicevol %1\ngetsevol %2\n"
                                           "dwaveloop 0,\"a.wav\"\ndwaveloop 1,\"a.wav\"\n"
                                           "voicevol 60\nsevol 20\ngetvoicevol %3\ngetsevol %4\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EngineState& state = engine.state();
    EXPECT_EQ(numeric_variable(state, 1), 90);
    EXPECT_EQ(numeric_variable(state, 2), 80);
    EXPECT_EQ(numeric_variable(state, 3), 60);
    EXPECT_EQ(numeric_variable(state, 4), 20);
    EXPECT_EQ(state.sound.voice_attenuation, 40);
    EXPECT_EQ(state.sound.effect_attenuation, 80);
    EXPECT_EQ(channel(engine, 0).attenuation, 40);
    EXPECT_EQ(channel(engine, 1).attenuation, 80);
    // Channel 0 follows the voice volume and channels 1 to 49 the effect volume, loaded or not.
    // Channel 50 belongs to neither group and stays at 0.
    for (int32_t n = 2; n <= 49; ++n) EXPECT_EQ(channel(engine, n).attenuation, 80) << n;
    EXPECT_EQ(channel(engine, 50).attenuation, 0);
    // Both loaded channels sound together: 10^(−1000/2000) + 10^(−2000/2000).
    EXPECT_NEAR(next_level(engine), SoundLevel * (0.31623 + 0.1), 2);
}

TEST(SoundCommands, ChvolLastsUntilTheChannelIsStartedAgain) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "sevol 100\ndwaveloop 3,\"a.wav\"\nchvol 3,30\n").error);
    EngineState& state = engine.state();
    EXPECT_EQ(channel(engine, 3).attenuation, 70);
    EXPECT_NEAR(next_level(engine), SoundLevel * 0.13335, 2);  // −1750 hundredths of a dB
    // Starting the channel again takes the level from the effect volume, here 100, and drops the
    // 70 that chvol had left.
    play_sound_channel(state, 3, true);
    EXPECT_EQ(channel(engine, 3).attenuation, 0);
    EXPECT_EQ(next_level(engine), SoundLevel);
    // Out of the range a buffer can take: recorded, the sound keeps its level.
    set_channel_attenuation(state, 3, -20);
    EXPECT_EQ(next_level(engine), SoundLevel);
    set_channel_attenuation(state, 3, 40);
    // 100 minus INT32_MIN does not fit in 32 bits, so the conversion is tested along with the
    // range. The sound must stay at the level of attenuation 40 set just before.
    set_channel_attenuation(state, 3, attenuation_of_volume(INT32_MIN));
    EXPECT_NEAR(next_level(engine), SoundLevel * 0.31623, 2);
}

// For chvol, -1 is a request to stop the channel and not a volume out of range, so the script must
// run on without an error.
TEST(SoundCommands, ChvolMinusOneStops) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwaveloop 3,\"a.wav\"\nchvol 3,-1\n").error);
    EXPECT_FALSE(channel(engine, 3).loaded);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
}

// Volume 0 has to give exact silence. By the decibel steps alone, attenuation 100 would still
// leave about 5.6 percent of the amplitude.
TEST(SoundCommands, SilentVolumeIsSilent) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "sevol 0\ndwaveloop 9,\"a.wav\"\n").error);
    EXPECT_EQ(next_level(engine), 0);
}

// One faulty script: the lines for its define and game sections, then the error title and the
// first line of the message it must end with.
struct ErrorCase {
    const char* define;
    const char* game;
    const char* title;
    const char* message;
};

// The valid channels are 0 to 51, so 52 and -1 are the nearest misses. The voice shortcuts report
// the path they built, with a backslash and their own extension. The nodv case shows that the wave
// player still reports a missing file in that mode.
TEST(SoundCommands, ScriptErrors) {
    const ErrorCase cases[] = {
        {"", "voicevol 101\n", "エラー", "ボリュームは０～１００です。"},
        {"", "sevol -1\n", "エラー", "ボリュームは０～１００です。"},
        {"", "sevol -2147483648\n", "エラー", "ボリュームは０～１００です。"},
        {"defvoicevol 200\n", "", "エラー", "ボリュームは０～１００です。"},
        {"", "getvoicevol 5\n", "構文エラー", "getvoicevolの第一引数は数字変数です。"},
        {"", "getsevol $1\n", "構文エラー", "getsevolの第一引数は数字変数です。"},
        {"", "dwave 52,\"a.wav\"\n", "エラー", "チャンネル番号は０～５１です。"},
        {"", "chvol -1,50\n", "エラー", "チャンネル番号は０～５１です。"},
        {"", "wave \"missing.wav\"\n", "ロードエラー", "ファイルmissing.wavを開けません。"},
        {"", "dwave 1,\"missing.wav\"\n", "ロードエラー", "ファイルmissing.wavを開けません。"},
        {"", "va99\n", "ロードエラー", "ファイルvoice\\a99.wavを開けません。"},
        {"", "mva99\n", "ロードエラー", "ファイルvoice\\a99.mp3を開けません。"},
        {"", "dwaveload 1,\"short.ogg\"\n", "ロードエラー", "ファイルshort.oggを開けません。"},
        {"", "wave \"voice/a01.mp3\"\n", "ロードエラー", "ファイルvoice/a01.mp3を開けません。"},
        {"nodv\n", "wave \"missing.wav\"\n", "ロードエラー", "ファイルmissing.wavを開けません。"},
    };
    // An error ends the script, so each case gets an engine of its own.
    for (const ErrorCase& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome = run_sound_game(engine, c.define, c.game);
        ASSERT_TRUE(outcome.error) << c.game;
        EXPECT_EQ(outcome.title, c.title) << c.game;
        // Only the text up to the first line break is compared. A message without one is taken
        // whole, because substr accepts npos as a length.
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), c.message) << c.game;
    }
}

// Exactly 50 entries fit, and the next is an error in the define section. Entries are stored in
// lower case, as number 7 shows, so later comparisons need not care how the script wrote them.
TEST(SoundCommands, TooManySoundPlugins) {
    std::string define;
    for (int i = 0; i < 50; ++i) define += "soundpressplgin \"Lib" + std::to_string(i) + ".DLL|MP3\"\n";
    TestEngine fits;
    ASSERT_FALSE(run_sound_game(fits, define, "").error);
    EXPECT_EQ(fits.state().sound.plugins.size(), 50u);
    EXPECT_EQ(fits.state().sound.plugins[7], "lib7.dll|mp3");
    TestEngine over;
    TestEngine::Outcome outcome = run_sound_game(over, define + "soundpressplgin \"x|y\"\n", "");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.title, "エラー");
    EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), "Sound press plug-in設定が多すぎます。");
}

// Neither the missing wave file nor the missing MIDI file stops the script, and the channel is
// left empty.
TEST(SoundCommands, NodvSilencesChannelLoadErrorsOnly) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "nodv\n", "dwave 1,\"missing.wav\"\ndwave 2,\"x.mid\"\n").error);
    EXPECT_FALSE(channel(engine, 1).loaded);
}

// The extension is registered as MP3 and requested in both cases. With a plug-in that cannot be
// loaded, the commands end quietly, without a load error and without a voice.
TEST(SoundCommands, ExtensionWithAPluginThatCannotLoadPlaysNothing) {
    TestEngine engine;
    engine.dir().write_bytes("theme.MP3", "whatever");
    TestEngine::Outcome outcome =
        run_sound_game(engine, "soundpressplgin \"nosuch.dll|MP3\"\n", "wave \"theme.mp3\"\ndwave 1,\"theme.MP3\"\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_TRUE(wave_is_stopped(engine.state()));
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
}

// The sound lasts 200 ms, yet the channel counts as playing until a full second has passed. At 900
// ms it is still busy, and at 1050 ms the housekeeping has released it.
TEST(SoundCommands, OggPlaysOnChannelsForAtLeastASecond) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwave 1,\"short.ogg\"\n").error);  // 200 ms of sound
    EngineState& state = engine.state();
    ASSERT_TRUE(channel(engine, 1).loaded);
    wait_ms(state, 900);
    EXPECT_TRUE(sound_channel_playing(state, 1));
    wait_ms(state, 150);
    EXPECT_FALSE(channel(engine, 1).loaded);
}

// The file exists but holds nothing playable, which is not a script error, unlike a file that
// cannot be opened. The wave player still keeps the name.
TEST(SoundCommands, UnreadableFilePlaysNothingAndIsNotPlaying) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_sound_game(engine, "", "dwave 1,\"noise.wav\"\nwave \"noise.wav\"\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EngineState& state = engine.state();
    EXPECT_FALSE(channel(engine, 1).loaded);
    EXPECT_FALSE(sound_channel_playing(state, 1)) << "nothing can end, so nothing may be waited for";
    EXPECT_FALSE(wave_is_playing_once(state));
    EXPECT_EQ(state.sound.wave.name, "noise.wav");
}

// The voice is cut when the button is released, not when it is pressed. The click also clears the
// stop flag and the wave name, so a second click has nothing left to stop.
TEST(SoundCommands, WaveVoiceStopsAtTheNextClick) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "va01\n").error);
    EngineState& state = engine.state();
    EXPECT_TRUE(state.sound.click_stop);
    EXPECT_EQ(state.sound.wave.name, "voice\\a01.wav");
    EXPECT_TRUE(wave_is_playing_once(state));
    window_procedure(state, Message{MessageKind::LeftDown, 0, 0, 0});
    EXPECT_TRUE(wave_is_playing_once(state));
    window_procedure(state, Message{MessageKind::LeftUp, 0, 0, 0});
    EXPECT_FALSE(wave_is_playing_once(state));
    EXPECT_FALSE(state.sound.click_stop);
    EXPECT_TRUE(state.sound.wave.name.empty());
}

// A voice on channel 0 never sets the click flag, so the release leaves it alone and it runs out
// by itself after one second.
TEST(SoundCommands, ChannelVoiceIsNotStoppedByAClick) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dva01\n").error);
    EngineState& state = engine.state();
    EXPECT_FALSE(state.sound.click_stop);
    EXPECT_TRUE(channel(engine, 0).loaded);
    window_procedure(state, Message{MessageKind::LeftUp, 0, 0, 0});
    EXPECT_TRUE(sound_channel_playing(state, 0));
    wait_ms(state, 1020);
    EXPECT_FALSE(sound_channel_playing(state, 0));
}

// The flag belongs to the voice that set it. If the wave command left it set, the next click would
// cut off an ordinary sound.
TEST(SoundCommands, WaveCommandsClearTheClickStop) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "va01\nwave \"a.wav\"\n").error);
    EXPECT_FALSE(engine.state().sound.click_stop);
    window_procedure(engine.state(), Message{MessageKind::LeftUp, 0, 0, 0});
    EXPECT_TRUE(wave_is_playing_once(engine.state()));
}

// This voice goes through the music player, whose own volume is untouched here, so silence proves
// that the voice volume was used. Unlike one-shot waves and channels, it is ended by
// stop_all_sound.
TEST(SoundCommands, Mp3VoicePlaysAtTheVoiceVolume) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "voicevol 0\nmva01\n").error);
    EngineState& state = engine.state();
    EXPECT_TRUE(state.sound.music.music.carries_voice);
    ASSERT_TRUE(state.sound.music.music.voice);
    EXPECT_TRUE(mixer_of(engine).voice_playing(state.sound.music.music.voice));
    EXPECT_EQ(next_level(engine), 0);
    stop_all_sound(state);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
}

// The files are written first, so silence can only come from the flags. Sound switched off blocks
// all three players. Skipping blocks channels and waves too, unless wave_demo is set, and then
// both start.
TEST(SoundCommands, SoundOffAndSkippingPlayNothing) {
    TestEngine engine;
    write_sounds(engine.dir());
    engine.load("*define\ngame\n*start\nend\n");
    EngineState& state = engine.state();
    state.sound.sound_on = false;
    play_channel(state, 1, "a.wav", false);
    play_wave(state, "a.wav", false);
    play_voice_shortcut(state, VoiceShortcut::Mp3, "a01");
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    state.sound.sound_on = true;
    set_skip_mode(state, true);
    play_channel(state, 1, "a.wav", false);
    play_wave(state, "a.wav", false);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    state.sound.wave_demo = true;
    play_channel(state, 1, "a.wav", false);
    play_wave(state, "a.wav", false);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 2u);
}

// The names are only stored in the define section, and nothing sounds until one is played. The
// same call takes the wave player before the channels are initialised and the system channel
// afterwards.
TEST(SoundCommands, SystemSoundsUseTheWavePlayerUntilTheChannelsAreInUse) {
    TestEngine engine;
    TestEngine::Outcome outcome =
        run_sound_game(engine,
                 "clickvoice \"a.wav\",\"b.wav\"\nselectvoice \"1\",\"2\",\"3\"\n"
                 "menuselectvoice \"m1\",\"m2\",\"m3\",\"m4\",\"m5\",\"m6\",\"m7\"\nlookbackvoice \"lb\"\n",
                 "");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EngineState& state = engine.state();
    const SystemSoundNames& names = system_sound_names(state);
    EXPECT_EQ(names.click[1], "b.wav");
    EXPECT_EQ(names.select[2], "3");
    EXPECT_EQ(names.menu[6], "m7");
    EXPECT_EQ(names.lookback, "lb");
    play_system_sound(state, names.click[0]);
    EXPECT_TRUE(wave_is_playing_once(state));
    EXPECT_FALSE(sound_channels_initialised(state));
    initialise_sound_channels(state);  // dsound
    play_system_sound(state, names.click[1]);
    EXPECT_TRUE(channel(engine, SystemSoundChannel).loaded);
    play_system_sound(state, "");
    EXPECT_TRUE(channel(engine, SystemSoundChannel).loaded) << "an empty name plays nothing and stops nothing";
}

// One-shot sounds are meant to finish, both on channels and in the wave player. The shutdown makes
// no such exception: it silences everything and marks the channels as uninitialised.
TEST(SoundCommands, StopAllSoundStopsOnlyWhatLoops) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwave 1,\"a.wav\"\ndwaveloop 2,\"a.wav\"\nwaveloop \"b.wav\"\n").error);
    EngineState& state = engine.state();
    stop_all_sound(state);
    EXPECT_TRUE(channel(engine, 1).loaded);
    EXPECT_FALSE(channel(engine, 2).loaded);
    EXPECT_TRUE(wave_is_stopped(state));
    play_wave(state, "a.wav", false);
    stop_all_sound(state);
    EXPECT_TRUE(wave_is_playing_once(state));
    shutdown_sound(state);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    EXPECT_FALSE(sound_channels_initialised(state));
}

// The name is forgotten although the wave is still sounding, so an empty name does not mean that
// the wave player is silent.
TEST(SoundCommands, ResetStopsLoopsAndForgetsTheWaveName) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwaveloop 2,\"a.wav\"\nwave \"a.wav\"\n").error);
    EngineState& state = engine.state();
    EXPECT_TRUE(channel(engine, 2).loaded);
    reset_sound(state);
    EXPECT_FALSE(channel(engine, 2).loaded);
    EXPECT_TRUE(state.sound.wave.name.empty());
    EXPECT_TRUE(wave_is_playing_once(state)) << "a one-shot wave plays to its end";
}

TEST(SoundCommands, SettingsFromOutsideTheScript) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "dwaveloop 0,\"a.wav\"\ndwaveloop 7,\"a.wav\"\n").error);
    EngineState& state = engine.state();
    // The order is voice, effect, music. The voice loop on channel 0 becomes silent, so the mix is
    // channel 7 alone at attenuation 20, a factor of 0.562. Channel 51 takes the music's value.
    set_sound_attenuations(state, {100, 20, 60});
    EXPECT_EQ(channel(engine, 0).attenuation, 100);
    EXPECT_EQ(channel(engine, 7).attenuation, 20);
    EXPECT_EQ(channel(engine, 51).attenuation, 60);
    EXPECT_NEAR(next_level(engine), SoundLevel * 0.56234, 2);
    SoundAttenuations a = sound_attenuations(state);
    EXPECT_EQ(a.voice, 100);
    EXPECT_EQ(a.effect, 20);
    EXPECT_EQ(a.bgm, 60);
    set_sound_enabled(state, false);
    EXPECT_FALSE(sound_enabled(state));
    play_channel(state, 8, "a.wav", false);
    EXPECT_FALSE(channel(engine, 8).loaded);
}

// The define commands only set flags, except dsound, which initialises the channels before any
// sound is played. In the game section, voltest has to be accepted without an error.
TEST(SoundCommands, FlagCommands) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "nodv\nmode_wave_demo\ndelbgmvol\ndsound\n", "voltest\n").error);
    EngineState& state = engine.state();
    EXPECT_TRUE(state.sound.no_dwave_errors);
    EXPECT_TRUE(state.sound.wave_demo);
    EXPECT_TRUE(state.sound.hide_bgm_slider);
    EXPECT_TRUE(sound_channels_initialised(state));
}

}  // namespace
}  // namespace kaleid::test
