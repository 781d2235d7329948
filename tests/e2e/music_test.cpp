// Music in the recorded mix of headless runs: MIDI once and looping, the CD
// folder's tracks, the music player once and looping, intro-and-loop music
// joined on the sample, what stop, loopbgmstop and reset do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "support/game_dir.h"
#include "support/midi_writer.h"

namespace kaleid::test {
namespace {

constexpr size_t kMs = 441;  // frames in 10 ms
constexpr size_t ms(size_t m) { return m * kMs / 10; }

Recording play(GameDir& game, const std::string& statements, const std::string& define = "") {
    game.write_script("0.txt", "*define\n" + define + "game\n*start\n" + statements + "\nend\n");
    GameDir out;
    RunResult r = run_kaleid(game, {"--record-audio", out.file("mix.wav")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Recording rec = read_recording(out.read_bytes("mix.wav"));
    EXPECT_TRUE(rec.valid);
    return rec;
}

// Where the game's first command runs: start-up waits 500 ms after the
// define block and 5 ms after the reset.
constexpr size_t kStart = 505 * kMs / 10;

// Peak of the left channel over [from, to) ms after the game started.
int level(const Recording& r, size_t from_ms, size_t to_ms) {
    return peak(r.samples, kStart + ms(from_ms), kStart + ms(to_ms));
}

// The first and last sounding frames from the game's start on.
std::pair<size_t, size_t> sounding(const Recording& r) {
    size_t first = 0, last = 0;
    for (size_t f = kStart; f < r.frames(); ++f)
        if (r.samples[2 * f] != 0) {
            if (!first) first = f;
            last = f;
        }
    return {first, last};
}

std::string tone_wave(size_t length_ms, int16_t amplitude) {
    return pcm_wave(44100, 1, 16, test_tone(ms(length_ms), 1, amplitude, 100));
}

TEST(MusicMix, MidiOnceSoundsForItsLengthAndLoopingPlaysAgain) {
    GameDir game;
    // A folder with a dot and an upper-case extension: still a MIDI file.
    game.write_bytes("bgm.dir/Song.v2.MID", midi_file({{0, 300, 60}, {50, 250, 64}}, 400));
    Recording once = play(game, "playonce \"bgm.dir\\Song.v2.MID\"\nwait 1500");
    auto [first, last] = sounding(once);
    ASSERT_GT(first, 0u);
    EXPECT_LT(first - kStart, ms(30));  // sounds at once
    EXPECT_NEAR(static_cast<double>(last - kStart), static_cast<double>(ms(400)), static_cast<double>(ms(30)));
    EXPECT_GT(level(once, 0, 200), 1000);
    EXPECT_EQ(level(once, 450, 1500), 0);

    Recording looping = play(game, "play \"bgm.dir\\Song.v2.MID\"\nwait 1500");
    // The second and third passes start once the housekeeping sees the end.
    EXPECT_GT(level(looping, 430, 600), 1000);
    EXPECT_GT(level(looping, 850, 1000), 1000);
}

// A disc of five tracks, each of its own loudness (track n: n × 2500), the
// third as FLAC, the rest as waves; 200 ms each.
void write_disc(GameDir& game, int tracks) {
    for (int n = 1; n <= tracks; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "CD/Track%02d.%s", n, n == 3 ? "flac" : "wav");
        int16_t amplitude = static_cast<int16_t>(2500 * n);
        game.write_bytes(name, n == 3 ? encode_with_libsndfile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1,
                                                               test_tone(ms(200), 1, amplitude, 100))
                                      : tone_wave(200, amplitude));
    }
}

TEST(MusicMix, CdTracks) {
    struct Case {
        const char* statements;
        int tracks;
        int loud_from, loud_to;   // expected peak over 0–150 ms (±12 %)
        int later;                // expected peak over 300–450 ms: the restart, or 0
    } cases[] = {
        {"play \"*3\"\nwait 700", 5, 7500, 7500, 7500},       // alone, and again when it ends
        {"playonce \"*3\"\nwait 700", 5, 7500, 7500, 0},
        {"play \"*9\"\nwait 700", 5, 12500, 12500, 12500},    // above the last: the last
        {"play \"*2\"\nwait 700", 1, 0, 0, 0},                // a one-track disc plays nothing
        {"play \"*2\"\nwait 700", 0, 0, 0, 0},                // no cd folder: no disc
        {"play \"*2\"\nwait 100\nplay \"*0\"\nwait 600", 5, 5000, 5000, 0},  // *0 stops
        {"play \"*4\"\nwait 100\nplaystop\nwait 600", 5, 10000, 10000, 0},
    };
    for (const Case& c : cases) {
        GameDir game;
        write_disc(game, c.tracks);
        // The stops here are heard at once; the CD fade has its own tests.
        game.write_bytes("config.txt", "cdfadeoff\n");
        Recording r = play(game, c.statements);
        auto near = [](int got, int want) { return want == 0 ? got == 0 : std::abs(got - want) < want * 12 / 100; };
        EXPECT_TRUE(near(level(r, 0, 90), c.loud_from)) << c.statements << " tracks " << c.tracks << ": " << level(r, 0, 90);
        EXPECT_TRUE(near(level(r, 300, 450), c.later)) << c.statements << ": " << level(r, 300, 450);
    }
}

TEST(MusicMix, Mp3OncePlaysOnceAndMp3LoopAgain) {
    GameDir game;
    game.write_bytes("theme.mp3", encode_with_libsndfile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1,
                                                         test_tone(ms(200), 1, 12000, 100)));
    Recording once = play(game, "mp3 \"theme.mp3\"\nwait 1000");
    EXPECT_GT(level(once, 0, 150), 8000);
    EXPECT_EQ(level(once, 400, 1000), 0);
    Recording looping = play(game, "mp3loop \"theme.mp3\"\nwait 1000");
    EXPECT_GT(level(looping, 0, 150), 8000);
    EXPECT_GT(level(looping, 400, 1000), 8000);
    Recording stopped = play(game, "bgm \"theme.mp3\"\nwait 100\nbgmstop\nwait 900");
    EXPECT_EQ(level(stopped, 110, 1000), 0);
}

// The intro holds +8000, the loop −6000: the seam is where one level ends
// and the other begins, and every frame around it is one of the two.
TEST(MusicMix, LoopBgmJoinsIntroAndLoopOnTheSample) {
    constexpr size_t kIntro = 10007, kLoop = 4410;
    GameDir game;
    game.write_bytes("intro.wav", pcm_wave(44100, 1, 16, std::vector<int16_t>(kIntro, 8000)));
    game.write_bytes("loop.wav", pcm_wave(44100, 1, 16, std::vector<int16_t>(kLoop, -6000)));
    Recording r = play(game, "loopbgm \"intro.wav\",\"loop.wav\"\nwait 2000");
    size_t first = kStart;
    while (first < r.frames() && r.samples[2 * first] == 0) ++first;
    ASSERT_LT(first, kStart + ms(10));
    size_t intro = 0;
    while (first + intro < r.frames() && r.samples[2 * (first + intro)] == 8000) ++intro;
    EXPECT_EQ(intro, kIntro);
    // From the seam to the end of the run: the loop, again and again, unbroken.
    size_t loop = 0;
    const size_t end = kStart + ms(1990);
    for (size_t f = first + intro; f < end; ++f) loop += r.samples[2 * f] == -6000;
    EXPECT_EQ(loop, end - first - intro);
}

TEST(MusicMix, StopLeavesLoopBgmAndLoopBgmStopEndsIt) {
    GameDir game;
    game.write_bytes("intro.wav", tone_wave(100, 9000));
    game.write_bytes("loop.ogg", encode_with_libsndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1,
                                                        test_tone(ms(150), 1, 6000, 100)));
    Recording r = play(game, "loopbgm \"intro.wav\",\"loop.ogg\"\nwait 500\nstop\nwait 500\nloopbgmstop\nwait 500");
    EXPECT_GT(level(r, 0, 90), 8000);
    EXPECT_GT(level(r, 200, 500), 4000);
    EXPECT_LT(level(r, 200, 500), 8000);  // the loop, not the intro
    EXPECT_GT(level(r, 510, 1000), 4000);
    EXPECT_EQ(level(r, 1001, 1500), 0);
}

TEST(MusicMix, ResetSilencesEverythingAtOnce) {
    GameDir game;
    write_disc(game, 5);
    game.write_bytes("intro.wav", tone_wave(100, 3000));
    game.write_bytes("loop.wav", tone_wave(100, 3000));
    game.write_bytes("bgm.mid", midi_file({{0, 2000, 60}}));
    game.write_bytes("theme.wav", tone_wave(1000, 3000));
    game.write_bytes("se.wav", tone_wave(100, 3000));
    // %200 is global: it survives the reset, which starts the game again.
    Recording r = play(game,
                       "if %200 == 1 goto *after\nmov %200,1\nloopbgm \"intro.wav\",\"loop.wav\"\nplay \"*2\"\n"
                       "bgm \"theme.wav\"\nplayonce \"bgm.mid\"\ndwaveloop 3,\"se.wav\"\nwait 300\nreset\n"
                       "*after\nwait 500");
    EXPECT_GT(level(r, 0, 290), 10000);
    EXPECT_EQ(level(r, 302, 800), 0);
}

}  // namespace
}  // namespace kaleid::test
