// Streams in the mixer: a stream voice plays its source frame for frame and
// ends with it, also when skipped; a voice handed over with play_voice_then
// follows on the very next frame; MIDI renders notes at the file's length
// and plays again after a rewind; the MIDI check refuses what is no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "platform/audio_mixer.h"
#include "platform/file_stream.h"
#include "platform/midi_stream.h"
#include "support/midi_writer.h"

namespace kaleid::test {
namespace {

// Frame k holds k + 1 on the left, −(k + 1) on the right; `length` frames.
class RampStream final : public AudioStream {
public:
    RampStream(size_t length, int32_t rate = MixerRate) : length_(length), rate_(rate) {}
    int32_t rate() const override { return rate_; }
    size_t read(int16_t* out, size_t frames) override {
        size_t n = std::min(frames, length_ - at_);
        for (size_t k = 0; k < n; ++k, ++at_) {
            out[2 * k] = static_cast<int16_t>(at_ + 1);
            out[2 * k + 1] = static_cast<int16_t>(-static_cast<int>(at_ + 1));
        }
        return n;
    }
    bool rewind() override {
        at_ = 0;
        return true;
    }

private:
    size_t length_, at_ = 0;
    int32_t rate_;
};

std::vector<int16_t> mix(AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.mix(out.data(), frames);
    return out;
}

std::shared_ptr<AudioClip> constant(size_t frames, int16_t value) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(frames * 2, value);
    return clip;
}

TEST(StreamVoice, PlaysEveryFrameOnceAndEnds) {
    for (size_t block : {size_t{1}, size_t{700}, size_t{4096}, size_t{10000}}) {
        AudioMixer mixer;
        VoiceId v = mixer.add_stream_voice(std::make_unique<RampStream>(9000));
        mixer.play_voice(v, true);  // streams never loop in the mixer
        std::vector<int16_t> all;
        for (size_t done = 0; done < 12000; done += block) {
            std::vector<int16_t> part = mix(mixer, block);
            all.insert(all.end(), part.begin(), part.end());
        }
        for (size_t k = 0; k < 9000; ++k) ASSERT_EQ(all[2 * k], static_cast<int16_t>(k + 1)) << block << " " << k;
        EXPECT_EQ(all[2 * 9000], 0) << block;
        EXPECT_TRUE(mixer.take_voice_ended(v));
        EXPECT_FALSE(mixer.voice_playing(v));
        // Rewound, it plays from its first frame again.
        ASSERT_TRUE(mixer.rewind_voice(v));
        mixer.play_voice(v, false);
        EXPECT_EQ(mix(mixer, 1)[0], 1);
    }
}

TEST(StreamVoice, SkippingKeepsStepWithMixing) {
    for (int32_t rate : {MixerRate, 22050, 32000}) {
        AudioMixer played, skipped;
        VoiceId a = played.add_stream_voice(std::make_unique<RampStream>(20000, rate));
        VoiceId b = skipped.add_stream_voice(std::make_unique<RampStream>(20000, rate));
        played.play_voice(a, false);
        skipped.play_voice(b, false);
        mix(played, 12345);
        skipped.skip(12345);
        EXPECT_EQ(mix(played, 3), mix(skipped, 3)) << rate;
        // What is left, frame by frame, mixed and skipped alike.
        // Both end on the same frame.
        size_t frames = 0;
        while (played.voice_playing(a) && frames < 100000) frames += mix(played, 1).size() / 2;
        size_t skipped_frames = 0;
        while (skipped.voice_playing(b) && skipped_frames < 100000) {
            skipped.skip(1);
            ++skipped_frames;
        }
        EXPECT_EQ(frames, skipped_frames) << rate;
    }
}

// The intro's last frame and the follower's first are neighbours, wherever
// the intro ends within a block, mixed or skipped.
TEST(VoiceHandOver, FollowerStartsOnTheNextFrame) {
    for (size_t intro : {size_t{1}, size_t{999}, size_t{1000}, size_t{1001}, size_t{4097}}) {
        AudioMixer mixer;
        VoiceId first = mixer.add_voice(constant(intro, 1000));
        VoiceId next = mixer.add_voice(constant(300, -2000));
        mixer.play_voice_then(first, next, true);
        std::vector<int16_t> all;
        for (int i = 0; i < 8; ++i) {
            std::vector<int16_t> part = mix(mixer, 1000);
            all.insert(all.end(), part.begin(), part.end());
        }
        for (size_t k = 0; k < all.size() / 2; ++k)
            ASSERT_EQ(all[2 * k], k < intro ? 1000 : -2000) << intro << " " << k;
        EXPECT_TRUE(mixer.take_voice_ended(first));
        EXPECT_TRUE(mixer.voice_playing(next));

        AudioMixer quiet;
        first = quiet.add_voice(constant(intro, 1000));
        next = quiet.add_voice(constant(300, -2000));
        quiet.play_voice_then(first, next, true);
        quiet.skip(intro + 150);
        // 150 frames into the loop of 300: its frames still come, the loop goes on.
        EXPECT_EQ(mix(quiet, 1)[0], -2000);
        EXPECT_TRUE(quiet.voice_playing(next));
    }
}

std::vector<int16_t> render(AudioStream& stream, size_t most) {
    std::vector<int16_t> out(most * 2);
    size_t got = 0;
    while (got < most) {
        size_t n = stream.read(out.data() + 2 * got, std::min<size_t>(1024, most - got));
        got += n;
        if (n == 0) break;
    }
    out.resize(got * 2);
    return out;
}

TEST(MidiStream, RendersTheNotesForTheFilesLength) {
    if (general_midi_soundfont().empty()) GTEST_SKIP() << "no SoundFont installed";
    std::string file = midi_file({{0, 400, 60}, {100, 300, 67}}, 500);
    std::string error;
    auto stream = open_midi_stream(std::vector<uint8_t>(file.begin(), file.end()), &error);
    ASSERT_TRUE(stream) << error;
    std::vector<int16_t> samples = render(*stream, MixerRate * 3);
    const size_t frames = samples.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames) / MixerRate, 0.5, 0.03);
    EXPECT_GT(peak(samples, 0, MixerRate / 5), 1000);
    ASSERT_TRUE(stream->rewind());
    EXPECT_EQ(render(*stream, MixerRate * 3).size() / 2, frames);
}

TEST(MidiStream, RefusesWhatIsNoMidiFile) {
    std::string good = midi_file({{0, 100}});
    const std::vector<std::string> bad = {
        "", "MThd", "RIFF\0\0\0\0WAVE", good.substr(0, 14), good.substr(0, 16),
        std::string("MThd\0\0\0\6\0\0\0\0\1\364", 14) + good.substr(14),  // no tracks
    };
    EXPECT_TRUE(looks_like_midi(std::vector<uint8_t>(good.begin(), good.end())));
    for (const std::string& b : bad) {
        std::string error;
        EXPECT_FALSE(open_midi_stream(std::vector<uint8_t>(b.begin(), b.end()), &error)) << b.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(FileStream, DecodesFromMemoryAndRewinds) {
    std::string ogg = encode_with_libsndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, test_tone(11025, 1, 16000));
    std::string error;
    auto stream = open_memory_stream(std::vector<uint8_t>(ogg.begin(), ogg.end()), &error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->rate(), 22050);
    std::vector<int16_t> first = render(*stream, 100000);
    EXPECT_EQ(first.size() / 2, 11025u);
    EXPECT_GT(peak(first, 0, 11025), 8000);
    ASSERT_TRUE(stream->rewind());
    EXPECT_EQ(render(*stream, 100000), first);
    EXPECT_FALSE(open_memory_stream({}, &error));
    std::string junk = "RIFFxxxxWAVEjunk";
    EXPECT_FALSE(open_memory_stream(std::vector<uint8_t>(junk.begin(), junk.end()), &error));
}

}  // namespace
}  // namespace kaleid::test
