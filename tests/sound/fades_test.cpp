// The music's loudness on a running engine: every volume command's level,
// what fades take and leave behind, ducking under a channel-0 voice, the CD
// line volume, and the clamps of settings from outside the script.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/modes.h"
#include "interaction/waits.h"
#include "sound/bgm_level.h"
#include "sound/cd_player.h"
#include "sound/channels.h"
#include "sound/loop_bgm.h"
#include "sound/music_player.h"
#include "sound/sound_test_support.h"
#include "sound/sounds.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

double expected_level(int32_t attenuation) {
    return attenuation >= 100 ? 0.0 : SoundLevel * std::pow(10.0, -attenuation / 80.0);
}

int64_t now(TestEngine& engine) { return engine.state().backend->now_ms(); }

TEST(BgmVolume, EachCommandSetsTheLevelAndTheNormalLevel) {
    struct Case {
        const char* define;
        const char* game;
        int32_t attenuation;
    };
    // Volumes 1 and 0 sit on either side of the cut to silence, at attenuations 99 and 100. In the
    // last case two commands follow each other and the later one counts, so 70 leaves 30.
    for (Case c : {Case{"", "bgmvol 100\n", 0}, Case{"", "bgmvol 80\n", 20}, Case{"", "mp3vol 50\n", 50},
                   Case{"", "bgmvol 1\n", 99}, Case{"", "bgmvol 0\n", 100}, Case{"defbgmvol 40\n", "", 60},
                   Case{"defmp3vol 90\n", "", 10}, Case{"", "bgmvol 30\nbgmvol 70\n", 30}}) {
        TestEngine engine;
        // The volume is set before the music starts, so this checks the level new music picks up.
        // Both getters must read the same value back, whichever command set it.
        std::string game = std::string(c.game) + "bgm \"a.wav\"\ngetbgmvol %1\ngetmp3vol %2\n";
        ASSERT_FALSE(run_sound_game(engine, c.define, game).error) << c.game;
        EXPECT_NEAR(next_level(engine), expected_level(c.attenuation), 2) << c.define << c.game;
        EXPECT_EQ(numeric(engine, 1), 100 - c.attenuation) << c.game;
        EXPECT_EQ(numeric(engine, 2), 100 - c.attenuation) << c.game;
        EXPECT_EQ(engine.state().sound.bgm_attenuation, c.attenuation) << c.game;
    }
}

// The wait of 150 ms outlasts the 100 ms intro, so two steady loops are sounding when the volume
// drops. Right after the command their sum is still well above the target, and 20 ms later it has
// arrived.
TEST(BgmVolume, PlayingMusicFollowsInATenMillisecondGlide) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgm \"a.wav\"\nloopbgm \"b.wav\",\"a.wav\"\nwait 150\nbgmvol 60\n").error);
    EngineState& state = engine.state();
    // Both the music player and the loop sound, one glide under way.
    EXPECT_GT(next_level(engine), 2 * expected_level(40) + 100);
    wait_ms(state, 20);
    EXPECT_NEAR(next_level(engine), 2 * expected_level(40), 4);
}

TEST(BgmVolume, OutOfRangeAndMissingVariableAreErrors) {
    expect_errors({
        {"bgmvol 101", "エラー", "ボリュームは０～１００です。"},
        {"mp3vol -1", "エラー", "ボリュームは０～１００です。"},
        {"getbgmvol $1", "構文エラー", "getbgmvolの第一引数は数字変数です。"},
        {"getmp3vol 3", "構文エラー", "getbgmvolの第一引数は数字変数です。"},
        {"getcdvol $1", "構文エラー", "getcdvolの第一引数は数字変数です。"},
    });
}

TEST(BgmVolume, SettingsFromOutsideAreClamped) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgm \"a.wav\"\n").error);
    EngineState& state = engine.state();
    // The clamp must hold through both setters: 150 becomes 100 and -20 becomes 0, while 30 passes
    // unchanged. The script commands report an error for such values instead.
    for (auto [given, kept] : {std::pair{150, 100}, std::pair{-20, 0}, std::pair{30, 30}}) {
        set_sound_attenuations(state, {0, 0, given});
        EXPECT_EQ(sound_attenuations(state).bgm, kept) << given;
        EXPECT_EQ(bgm_attenuation(state), kept) << given;
        set_bgm_attenuation(state, given);
        EXPECT_EQ(bgm_attenuation(state), kept) << given;
    }
}

// How long `bgmstop` (or what `statements` end with) keeps the script.
int64_t time_taken(const std::string& define, const std::string& statements, const std::string& timed) {
    // Both timer readings happen inside the script, around the timed command alone, so loading and
    // the preparing statements do not count. The result is how long that command blocked the
    // script.
    TestEngine engine;
    EXPECT_FALSE(run_sound_game(engine, define, statements + "gettimer %1\n" + timed + "gettimer %2\n").error);
    return numeric(engine, 2) - numeric(engine, 1);
}

TEST(MusicFades, EveryFadeTakesAboutItsTime) {
    struct Case {
        const char* statements;
        int64_t ms;
    };
    // The fade time does not depend on the starting level, so volume 50 still takes the full 300
    // ms. With no music playing or no fade set, the stop returns at once. The 12 ms of slack leave
    // room for the coarse steps of the waits.
    for (Case c : {Case{"bgmfadeout 1000\nbgm \"a.wav\"\n", 1000}, Case{"bgmfadeout 50\nbgm \"a.wav\"\n", 50},
                   Case{"bgmfadeout 7\nbgm \"a.wav\"\n", 7}, Case{"bgmfadeout 300\nbgmvol 50\nbgm \"a.wav\"\n", 300},
                   Case{"bgmfadeout 1000\n", 0}, Case{"bgm \"a.wav\"\n", 0}}) {
        int64_t took = time_taken("", c.statements, "bgmstop\n");
        EXPECT_GE(took, c.ms) << c.statements;
        EXPECT_LE(took, c.ms + 12) << c.statements;
    }
    // Skipping shortens it to an eighth.
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmfadeout 1000\nbgm \"a.wav\"\n").error);
    set_skip_mode(engine.state(), true);
    int64_t before = now(engine);
    music_stop(engine.state());
    EXPECT_NEAR(static_cast<double>(now(engine) - before), 125.0, 12.0);
    // Starting music with a fade-in also holds the script until the fade is over, here 400 ms even
    // though it only rises to volume 50.
    int64_t fade_in = time_taken("", "bgmfadein 400\nbgmvol 50\n", "bgm \"a.wav\"\n");
    EXPECT_NEAR(static_cast<double>(fade_in), 400.0, 12.0);
}

// The fade must work on the sounding level only. If it left its final silence in the stored
// volume, the getter would read 0 here instead of 80, and the next music would be inaudible.
TEST(MusicFades, FadeOutStopsAndGivesTheLevelBack) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmvol 80\nbgmfadeout 200\nbgm \"a.wav\"\nbgmstop\ngetbgmvol %1\n").error);
    EXPECT_FALSE(engine.state().sound.music.music.active);
    EXPECT_EQ(numeric(engine, 1), 80);
    EXPECT_FALSE(bgm_fading(engine.state()));
}

TEST(MusicFades, FadeInEndsAtTheLevelSet) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmvol 50\nbgmfadein 300\nbgm \"a.wav\"\ngetbgmvol %1\nwait 20\n").error);
    EXPECT_EQ(numeric(engine, 1), 50);
    EXPECT_NEAR(next_level(engine), expected_level(50), 2);
}

// One fade covers intro and repeat together, so the stop takes 400 ms and not 800. Afterwards the
// names, the hand-over stage and the mixer voices must all be cleared, or the loop could start up
// again.
TEST(MusicFades, LoopBgmFadesBothHalvesAndStopsOnce) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "",
                                "bgmfadeout 400\nloopbgm \"b.wav\",\"a.wav\"\ngettimer %1\nloopbgmstop\ngettimer %2\n")
                     .error);
    EngineState& state = engine.state();
    // The 100 ms intro hands over during the fade.
    EXPECT_NEAR(static_cast<double>(numeric(engine, 2) - numeric(engine, 1)), 400.0, 12.0);
    EXPECT_TRUE(state.sound.music.loop_bgm.intro.empty());
    EXPECT_EQ(state.sound.music.handover.stage, 0);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    EXPECT_EQ(bgm_attenuation(state), 0);
}

// An unchanged clock shows that the reset skipped the one-second fade-out, with both kinds of
// music playing. The fade setting itself survives.
TEST(MusicFades, ResetStopsAtOnceAndKeepsTheTimes) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmfadeout 1000\nbgm \"a.wav\"\nloopbgm \"b.wav\",\"a.wav\"\n").error);
    EngineState& state = engine.state();
    int64_t before = now(engine);
    reset_sound(state);
    EXPECT_EQ(now(engine), before);
    EXPECT_EQ(state.sound.music.fades.bgm_out, 1000);
}

// The attenuation needs 25 steps of two to reach 50, roughly 250 ms on a 10 ms timer. After 100 ms
// it is therefore near 20.
TEST(Ducking, AChannelZeroVoiceHalvesTheMusicAndItComesBack) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmdownmode 1\nbgmvol 100\nbgm \"a.wav\"\nwait 20\n").error);
    EngineState& state = engine.state();
    EXPECT_EQ(bgm_attenuation(state), 0);
    play_channel(state, VoiceChannel, "voice/a01.wav", false);  // 1 s
    wait_ms(state, 100);
    // Two a step, at most every 9 ms.
    EXPECT_GE(bgm_attenuation(state), 18);
    EXPECT_LE(bgm_attenuation(state), 24);
    wait_ms(state, 300);
    EXPECT_EQ(bgm_attenuation(state), 50);
    // The clock now stands 1300 ms after the start of the voice, which ended at 1000, so the 25
    // steps back to 0 have had time to finish.
    wait_ms(state, 900);
    EXPECT_EQ(bgm_attenuation(state), 0);
    // Off: the voice leaves the music alone.
    EXPECT_TRUE(ducking_on(state));
    set_ducking(state, false);
    play_channel(state, VoiceChannel, "voice/a01.wav", false);
    wait_ms(state, 200);
    EXPECT_EQ(bgm_attenuation(state), 0);
}

// The voice is already playing when the 300 ms fade begins, so ducking would have changed the
// level by its end if it ran alongside. It still has about 700 ms to go afterwards, which is why
// ducking sets in during the next wait.
TEST(Ducking, StaysStillWhileAnyMusicFades) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "bgmdownmode 1\nloopbgm \"b.wav\",\"a.wav\"\n").error);
    EngineState& state = engine.state();
    play_channel(state, VoiceChannel, "voice/a01.wav", false);
    state.sound.music.fades.bgm_out = 300;
    loopbgm_stop(state);
    // The stored level was left alone by the fade and by the ducking.
    EXPECT_EQ(bgm_attenuation(state), 0);
    wait_ms(state, 100);
    EXPECT_GT(bgm_attenuation(state), 0);
}

TEST(CdVolume, TheLineIsTheTrackGainAndFadesOut) {
    TestEngine engine;
    for (const char* name : {"cd/track01.wav", "cd/track02.wav", "cd/track03.wav"})
        engine.dir().write_bytes(name, pcm_wave(44100, 1, 16, test_tone(44100 * 5, 1, SoundLevel)));
    ASSERT_FALSE(run_sound_game(engine, "", "getcdvol %1\nsetcdvol 32768\nplay \"*2\"\ngetcdvol %2\n").error);
    EngineState& state = engine.state();
    EXPECT_EQ(numeric(engine, 1), CdLineFull);
    EXPECT_EQ(numeric(engine, 2), 32768);
    // The line volume scales the amplitude linearly, unlike the decibel steps of the music volume:
    // 32768 of 65535 is about half.
    EXPECT_NEAR(next_level(engine), SoundLevel * 32768.0 / 65535.0, 2);
    cd_volume_set(state, -5);
    EXPECT_EQ(cd_volume_get(state), 0);
    cd_volume_set(state, 1 << 20);
    EXPECT_EQ(cd_volume_get(state), CdLineFull);
    // A fade of 500 ms, then a second of silence; the line is given back.
    state.sound.music.fades.cd_out = 500;
    int64_t before = now(engine);
    cd_stop(state);
    EXPECT_NEAR(static_cast<double>(now(engine) - before), 1500.0, 12.0);
    EXPECT_EQ(cd_volume_get(state), CdLineFull);
    EXPECT_EQ(state.sound.music.cd.current_track, NoCdTrack);
}

// A restore volume of 1000 replaces the 5 set later. Once it is reset, restoring changes nothing
// and the 7 stays.
TEST(CdVolume, RestoreVolume) {
    TestEngine engine;
    ASSERT_FALSE(run_sound_game(engine, "", "setcdrestorevol 1000\nsetcdvol 5\nrestorecdvol\ngetcdvol %1\n"
                                            "resetcdrestorevol\nsetcdvol 7\nrestorecdvol\ngetcdvol %2\n")
                     .error);
    EXPECT_EQ(numeric(engine, 1), 1000);
    EXPECT_EQ(numeric(engine, 2), 7);
}

}  // namespace
}  // namespace kaleid::test
