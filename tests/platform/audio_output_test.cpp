// The clock-driven output and its recording: exactly the frames of the
// elapsed time, a valid wave header at every point, and the headless backend
// mixing on its virtual clock.
#include <gtest/gtest.h>

#include "platform/audio_fixtures.h"
#include "platform/audio_output.h"
#include "platform/platform.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Moves the audio clock by hand and checks how many frames come out and what the recording holds.
// ClockedAudio pulls frames from a mixer it is given up to the time passed to advance_to, while
// the headless backend has its own mixer and does the same as sleep_ms moves its virtual clock. A
// voice therefore starts in the recording at the time reached when it was played. Recordings are
// read back with read_recording, which accepts a file only if its header sizes agree with its
// data.
std::shared_ptr<AudioClip> tone_clip(size_t frames, int16_t level) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples = test_tone(frames, 2, level);
    return clip;
}

TEST(ClockedAudio, RecordsExactlyTheElapsedTime) {
    GameDir dir;
    AudioMixer mixer;
    {
        ClockedAudio output(mixer);
        ASSERT_TRUE(output.record_to(dir.file("mix.wav"), nullptr));
        // 100 ms is 4410 frames, which is where the sound must begin in the file.
        output.advance_to(100);  // silence before the sound
        VoiceId id = mixer.add_voice(tone_clip(22050, 10000));
        mixer.play_voice(id, false);
        // A step of 7 ms is 308.7 frames, so rounding step by step would drift; the total has to
        // follow from the absolute time.
        for (int64_t ms = 102; ms <= 1003; ms += 7) output.advance_to(ms);
        output.advance_to(1003);  // the same time twice adds nothing
        // 1003 ms is 44232.3 frames, rounded down to 44232.
        EXPECT_EQ(output.frames_done(), 1003 * 44100 / 1000);
        output.finish();
    }
    Recording r = read_recording(dir.read_bytes("mix.wav"));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 44100);
    EXPECT_EQ(r.bits, 16);
    EXPECT_EQ(r.frames(), 44232u);
    EXPECT_EQ(peak(r.samples, 0, 4410), 0);
    // The 22050 frames last half a second at full gain, so the peak is exactly the level of the
    // clip.
    EXPECT_EQ(peak(r.samples, 4410, 4410 + 22050), 10000);
    EXPECT_EQ(peak(r.samples, 4410 + 22050, r.frames()), 0);
}

TEST(ClockedAudio, HeaderIsValidWhileRecording) {
    GameDir dir;
    AudioMixer mixer;
    ClockedAudio output(mixer);
    ASSERT_TRUE(output.record_to(dir.file("mix.wav"), nullptr));
    // Read while the output is still open: the header must already be on disk, with a data size of
    // zero.
    Recording empty = read_recording(dir.read_bytes("mix.wav"));
    EXPECT_TRUE(empty.valid);
    EXPECT_EQ(empty.frames(), 0u);
    output.advance_to(2500);
    // Whole seconds have been flushed; the header covers exactly them.
    Recording partial = read_recording(dir.read_bytes("mix.wav"));
    ASSERT_TRUE(partial.valid);
    // 2.5 seconds is 110250 frames, the upper bound; the lower bound asks for just one flushed
    // second.
    EXPECT_GE(partial.frames(), 44100u);
    EXPECT_LE(partial.frames(), 2500u * 441 / 10);
}

TEST(ClockedAudio, WithoutRecordingVoicesStillEndOnTime) {
    AudioMixer mixer;
    ClockedAudio output(mixer);
    VoiceId id = mixer.add_voice(tone_clip(4410, 100));
    mixer.play_voice(id, false);
    // 99 ms is 4365 whole frames, 45 short of the clip; 100 ms is exactly its 4410. With no file
    // to write, the mixer must still be advanced.
    output.advance_to(99);
    EXPECT_FALSE(mixer.take_voice_ended(id));
    output.advance_to(100);
    EXPECT_TRUE(mixer.take_voice_ended(id));
}

TEST(HeadlessAudio, SleepMixesTheVirtualClockIntoTheRecording) {
    GameDir dir;
    BackendOptions options;
    options.record_audio_file = dir.file("run.wav");
    {
        // The inner scope destroys the backend before the recording is read. The mixer reference
        // below belongs to that backend and must not outlive it.
        std::string error;
        std::unique_ptr<Backend> backend = make_headless_backend(options, &error);
        ASSERT_TRUE(backend) << error;
        backend->sleep_ms(250);
        AudioMixer& mixer = backend->audio();
        VoiceId id = mixer.add_voice(tone_clip(44100, 9000));
        mixer.play_voice(id, true);
        // 250 sleeps of 2 ms make 500 ms, or 22050 frames, though one sleep is 88.2 frames; the
        // loop flag keeps the voice going until it is removed.
        for (int i = 0; i < 250; ++i) backend->sleep_ms(2);
        mixer.remove_voice(id);
        backend->sleep_ms(250);
        EXPECT_EQ(backend->now_ms(), 1000);
    }
    Recording r = read_recording(dir.read_bytes("run.wav"));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.frames(), 44100u);
    EXPECT_EQ(peak(r.samples, 0, 11025), 0);
    EXPECT_EQ(peak(r.samples, 11025, 33075), 9000);
    EXPECT_EQ(peak(r.samples, 33075, 44100), 0);
}

TEST(HeadlessAudio, TimeLimitStillRecordsUpToTheLimit) {
    GameDir dir;
    BackendOptions options;
    options.record_audio_file = dir.file("run.wav");
    options.max_time_ms = 300;
    {
        std::unique_ptr<Backend> backend = make_headless_backend(options, nullptr);
        ASSERT_TRUE(backend);
        // The sleep reaches the limit exactly and throws, yet its 300 ms must be mixed first,
        // giving 13230 frames in the file.
        EXPECT_THROW(backend->sleep_ms(300), StopRequest);
    }
    Recording r = read_recording(dir.read_bytes("run.wav"));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.frames(), 300u * 441 / 10);
}

TEST(HeadlessAudio, UnwritableRecordingIsAnError) {
    BackendOptions options;
    options.record_audio_file = "/nonexistent-directory/run.wav";
    std::string error;
    EXPECT_FALSE(make_headless_backend(options, &error));
    // The message has to name the file that could not be opened.
    EXPECT_NE(error.find("run.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace kaleid::test
