// Music fades and ducking in the recorded mix of headless runs: the
// envelope of a fade-out and a fade-in against 10^(−attenuation/80) along
// the fade's line, the script waiting for the fade-out, the music lowered
// under a channel-0 voice and raised after it, and no clicks on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

constexpr size_t ms(size_t m) { return m * 441 / 10; }
// Where the game's first command runs (start-up waits 505 ms).
constexpr size_t kStart = ms(505);
constexpr int16_t kMusic = 16000;

// The music is a constant level on the left, so every sample shows its
// gain; the voice sounds on the right only.
void write_game(GameDir& game) {
    std::vector<int16_t> dc;
    for (size_t f = 0; f < ms(4000); ++f) dc.insert(dc.end(), {kMusic, 0});
    game.write_bytes("dc.wav", pcm_wave(44100, 2, 16, dc));
    std::vector<int16_t> right_only;
    for (size_t f = 0; f < ms(1000); ++f) {
        right_only.push_back(0);
        right_only.push_back(static_cast<int16_t>(f % 50 < 25 ? 8000 : -8000));
    }
    game.write_bytes("voice.wav", pcm_wave(44100, 2, 16, right_only));
}

Recording play(GameDir& game, const std::string& statements) {
    game.write_script("0.txt", "*define\ngame\n*start\n" + statements + "\nend\n");
    GameDir out;
    RunResult r = run_kaleid(game, {"--record-audio", out.file("mix.wav")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Recording rec = read_recording(out.read_bytes("mix.wav"));
    EXPECT_TRUE(rec.valid);
    return rec;
}

int left(const Recording& r, size_t frame) { return r.samples.at(2 * frame); }
int left_peak(const Recording& r, size_t from, size_t to) {
    int p = 0;
    for (size_t f = from; f < to && f < r.frames(); ++f) p = std::max(p, std::abs(left(r, f)));
    return p;
}
int right_peak(const Recording& r, size_t from, size_t to) {
    int p = 0;
    for (size_t f = from; f < to && f < r.frames(); ++f) p = std::max(p, std::abs(int{r.samples[2 * f + 1]}));
    return p;
}

double gain_of(int attenuation) { return attenuation >= 100 ? 0.0 : std::pow(10.0, -attenuation / 80.0); }

// The largest move from one left sample to the next over [from, to).
int largest_move(const Recording& r, size_t from, size_t to) {
    int most = 0;
    for (size_t f = from + 1; f < to && f < r.frames(); ++f) most = std::max(most, std::abs(left(r, f) - left(r, f - 1)));
    return most;
}

TEST(FadesMix, FadeOutFollowsItsLineToSilenceAndTheScriptWaits) {
    GameDir game;
    write_game(game);
    Recording r = play(game, "bgmfadeout 2000\nbgm \"dc.wav\"\nwait 500\nbgmstop\ndwave 1,\"voice.wav\"\nwait 300");
    const size_t fade = kStart + ms(500);
    EXPECT_EQ(left(r, fade - ms(10)), kMusic);
    for (size_t t : {200, 600, 1000, 1400, 1800}) {
        const double want = kMusic * gain_of(static_cast<int>(100 * t / 2000));
        EXPECT_NEAR(left(r, fade + ms(t)), want, want * 0.05) << t << " ms into the fade";
    }
    EXPECT_EQ(left_peak(r, fade + ms(2010), r.frames()), 0) << "silent from 2 s on";
    // The sound after bgmstop starts only once the fade is over.
    EXPECT_EQ(right_peak(r, fade, fade + ms(1995)), 0);
    EXPECT_GT(right_peak(r, fade + ms(2000), fade + ms(2100)), 4000);
    EXPECT_LE(largest_move(r, fade, fade + ms(2000)), 60);
}

// The fade keeps the window alive: a close half-way ends the run there,
// with the music at the level it reached until the end.
TEST(FadesMix, ACloseDuringAFadeEndsItWhereItStands) {
    GameDir game;
    write_game(game);
    game.write_script("0.txt", "*define\ngame\n*start\nbgmfadeout 2000\nbgm \"dc.wav\"\nwait 500\nbgmstop\n"
                               "mov %1,1\nend\n");
    game.write_bytes("input.txt", "at 2005 close\n");
    GameDir out;
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--record-audio", out.file("mix.wav")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "closed");
    EXPECT_FALSE(dump["numeric"].has("1"));
    Recording rec = read_recording(out.read_bytes("mix.wav"));
    ASSERT_TRUE(rec.valid);
    EXPECT_NEAR(static_cast<double>(rec.frames()), static_cast<double>(ms(2005)), static_cast<double>(ms(10)));
    const double half = kMusic * gain_of(50);
    EXPECT_NEAR(left(rec, rec.frames() - 1), half, half * 0.05);
}

TEST(FadesMix, FadeInRisesAlongItsLine) {
    GameDir game;
    write_game(game);
    Recording r = play(game, "bgmfadein 1000\nbgm \"dc.wav\"\nwait 300");
    for (size_t t : {100, 300, 500, 700, 900}) {
        const double want = kMusic * gain_of(100 - static_cast<int>(100 * t / 1000));
        EXPECT_NEAR(left(r, kStart + ms(t)), want, want * 0.05 + 2) << t << " ms into the fade";
    }
    EXPECT_EQ(left(r, kStart + ms(1020)), kMusic);
    EXPECT_LE(largest_move(r, kStart + 1, kStart + ms(1100)), 60);
}

TEST(FadesMix, DuckingLowersTheMusicUnderAVoiceAndRestoresIt) {
    GameDir game;
    write_game(game);
    Recording r = play(game, "bgmdownmode 1\nbgm \"dc.wav\"\nwait 300\ndwave 0,\"voice.wav\"\nwait 1800");
    const size_t voice = kStart + ms(300);
    EXPECT_EQ(left(r, voice - ms(10)), kMusic);  // before
    const double half = kMusic * gain_of(50);
    EXPECT_NEAR(left(r, voice + ms(500)), half, half * 0.05);  // during
    EXPECT_EQ(left(r, voice + ms(1400)), kMusic);             // after
    EXPECT_LE(largest_move(r, voice, voice + ms(1400)), 60);
}

}  // namespace
}  // namespace kaleid::test
