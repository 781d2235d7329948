// What a headless run records: the sounds the script plays, at their volume,
// and exactly as long as the virtual time the run took.
#include <gtest/gtest.h>

#include "interaction/waits.h"
#include "sound/sound_test_support.h"

namespace kaleid::test {
namespace {

TEST(SoundRecording, RecordsTheGamesSoundOnTheVirtualClock) {
    GameDir out;
    BackendOptions options;
    options.record_audio_file = out.file("run.wav");
    int64_t played_at = 0, ended_at = 0;
    {
        TestEngine engine(options);
        TestEngine::Outcome outcome = run_sound_game(engine, "", "sevol 80\ndwave 1,\"a.wav\"\n");
        ASSERT_FALSE(outcome.error) << outcome.text;
        played_at = engine.state().backend->now_ms();
        wait_ms(engine.state(), 400);
        ended_at = engine.state().backend->now_ms();
    }
    Recording r = read_recording(out.read_bytes("run.wav"));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.rate, 44100);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.bits, 16);
    ASSERT_EQ(static_cast<int64_t>(r.frames()), ended_at * 44100 / 1000);
    size_t start = static_cast<size_t>(played_at * 44100 / 1000);
    EXPECT_GT(start, 0u);
    EXPECT_EQ(peak(r.samples, 0, start), 0) << "nothing before the dwave";
    // a.wav: 11025 frames at 16000, here at volume 80: −500 hundredths of a dB.
    int expected = static_cast<int>(SoundLevel * 0.56234 + 0.5);
    EXPECT_NEAR(peak(r.samples, start, start + 11025), expected, 1);
    EXPECT_NEAR(std::abs(r.samples[2 * (start + 10)]), expected, 1);
    EXPECT_EQ(peak(r.samples, start + 11025, r.frames()), 0) << "silence once it ended";
}

}  // namespace
}  // namespace kaleid::test
