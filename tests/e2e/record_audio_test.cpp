// --record-audio on the real binary: a valid 16-bit stereo 44100 Hz wave as
// long as the run's engine time, also when the run ends in a script error.
#include <gtest/gtest.h>

#include "platform/audio_fixtures.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Start-up waits 500 ms after the define block and 5 ms after the reset.
constexpr size_t kStartupFrames = 505 * 441 / 10;

Recording run_and_read(const std::string& game_script, int expected_exit) {
    GameDir game, out;
    game.write_bytes("a.wav", pcm_wave(22050, 1, 16, test_tone(22050, 1)));
    game.write_script("0.txt", game_script);
    RunResult r = run_kaleid(game, {"--record-audio", out.file("mix.wav")});
    EXPECT_EQ(r.exit_code, expected_exit) << r.err;
    return read_recording(out.read_bytes("mix.wav"));
}

TEST(RecordAudio, RunThatEnds) {
    Recording r = run_and_read("*define\ndefsevol 50\ngame\n*start\ndwave 1,\"a.wav\"\nend\n", 0);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 44100);
    EXPECT_EQ(r.bits, 16);
    EXPECT_GE(r.frames(), kStartupFrames);
    EXPECT_LE(r.frames(), kStartupFrames + 441);
}

TEST(RecordAudio, RunThatEndsInAnError) {
    Recording r = run_and_read("*define\ngame\n*start\ndwaveloop 1,\"a.wav\"\nvoicevol 101\n", 1);
    ASSERT_TRUE(r.valid);
    EXPECT_GE(r.frames(), kStartupFrames);
}

TEST(RecordAudio, UnwritableFileIsABadCommandLine) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nend\n");
    RunResult r = run_kaleid(game, {"--record-audio", "/nonexistent-directory/mix.wav"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("mix.wav"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kaleid::test
