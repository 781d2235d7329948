// The mixer: the gain law, one-shot and looping voices with their ended flag,
// resampling to 44100 Hz, summing and clipping, and skip() keeping step with mix().
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_mixer.h"

namespace kaleid::test {
namespace {

// Drives AudioMixer directly with hand-made clips and checks the exact samples it puts out. A test
// builds a clip, adds it as a voice, starts it with play_voice and pulls frames through the local
// mix helper; adding alone makes no sound. Position, gain and the ended flag live in the mixer and
// carry over from one call to the next, so the order and size of the mix and skip calls are part
// of what is tested. Ramps expose position errors, while constant clips expose errors of gain,
// length and summing.
std::shared_ptr<AudioClip> clip_of(int32_t rate, std::vector<int16_t> stereo) {
    auto clip = std::make_shared<AudioClip>();
    clip->rate = rate;
    clip->samples = std::move(stereo);
    return clip;
}

// A ramp: frame k holds k + 1 on the left and −(k + 1) on the right.
std::shared_ptr<AudioClip> ramp(size_t frames, int32_t rate = MixerRate) {
    std::vector<int16_t> s;
    for (size_t k = 0; k < frames; ++k) {
        s.push_back(static_cast<int16_t>(k + 1));
        // The cast to int comes before the minus because negating a size_t would wrap. Values stay
        // within int16_t as long as a ramp has at most 32767 frames.
        s.push_back(static_cast<int16_t>(-static_cast<int>(k + 1)));
    }
    return clip_of(rate, std::move(s));
}

std::shared_ptr<AudioClip> constant(size_t frames, int16_t value, int32_t rate = MixerRate) {
    return clip_of(rate, std::vector<int16_t>(frames * 2, value));
}

std::vector<int16_t> mix(AudioMixer& mixer, size_t frames) {
    // Filled with a non-zero value so that frames the mixer fails to write do not pass for
    // silence.
    std::vector<int16_t> out(frames * 2, 1234);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(GainLaw, MillibelsToAmplitude) {
    struct Case {
        int32_t millibels;
        float gain;
    };
    // The law is 10^(millibels / 2000), so -2000 gives 0.1 and -500 gives 0.56234. At -10000 and
    // below the gain must be zero, not the 1e-5 of the formula, and positive values are held at 1.
    for (Case c : {Case{0, 1.0f}, Case{-25, 0.97163f}, Case{-500, 0.56234f}, Case{-1000, 0.31623f},
                   Case{-2000, 0.1f}, Case{-2500, 0.05623f}, Case{-9975, 1.0e-5f * 1.02920f},
                   Case{-10000, 0.0f}, Case{-12000, 0.0f}, Case{300, 1.0f}}) {
        // The relative part scales with the gain; the tiny absolute part keeps the zero cases from
        // needing exact equality.
        EXPECT_NEAR(gain_from_millibels(c.millibels), c.gain, c.gain * 1e-4 + 1e-9) << c.millibels;
    }
}

TEST(Mixer, OneShotPlaysOnceThenReportsEndedOnce) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(ramp(100));
    EXPECT_EQ(mix(mixer, 10), std::vector<int16_t>(20, 0)) << "a new voice waits to be played";
    mixer.play_voice(id, false);
    // The 10 silent frames above must not have moved the position, so this begins at the first
    // frame of the clip and runs 50 frames past its end.
    std::vector<int16_t> out = mix(mixer, 150);
    for (size_t k = 0; k < 100; ++k) {
        ASSERT_EQ(out[2 * k], static_cast<int16_t>(k + 1)) << k;
        ASSERT_EQ(out[2 * k + 1], static_cast<int16_t>(-static_cast<int>(k + 1))) << k;
    }
    for (size_t k = 100; k < 150; ++k) ASSERT_EQ(out[2 * k], 0) << k;
    EXPECT_FALSE(mixer.voice_playing(id));
    EXPECT_TRUE(mixer.take_voice_ended(id));
    EXPECT_FALSE(mixer.take_voice_ended(id)) << "the flag is consumed";
    // Played again it starts from the beginning.
    mixer.play_voice(id, false);
    EXPECT_EQ(mix(mixer, 1)[0], 1);
}

TEST(Mixer, EndedExactlyAtTheLastFrame) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(ramp(64));
    mixer.play_voice(id, false);
    mix(mixer, 63);
    EXPECT_FALSE(mixer.take_voice_ended(id));
    // The flag must rise in the same call that delivers frame 64, not in the one after it.
    mix(mixer, 1);
    EXPECT_TRUE(mixer.take_voice_ended(id));
}

TEST(Mixer, LoopingVoiceWrapsAndNeverEnds) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(ramp(100));
    mixer.play_voice(id, true);
    std::vector<int16_t> out = mix(mixer, 250);
    // Frame 99 holds 100 and frame 100 holds 1 again, so the wrap neither drops nor repeats a
    // frame.
    for (size_t k = 0; k < 250; ++k) ASSERT_EQ(out[2 * k], static_cast<int16_t>(k % 100 + 1)) << k;
    EXPECT_TRUE(mixer.voice_playing(id));
    EXPECT_FALSE(mixer.take_voice_ended(id));
    mixer.skip(44100 * 3600);  // an hour later it still loops
    EXPECT_TRUE(mixer.voice_playing(id));
}

TEST(Mixer, RemovedAndUnknownVoices) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(constant(1000, 5000));
    mixer.play_voice(id, true);
    mixer.remove_voice(id);
    EXPECT_EQ(mix(mixer, 4), std::vector<int16_t>(8, 0));
    EXPECT_TRUE(mixer.take_voice_ended(id)) << "a voice that is gone has ended";
    EXPECT_FALSE(mixer.voice_playing(id));
    EXPECT_EQ(mixer.playing_voices(), 0u);
}

// Output frames a source of `frames` frames at `rate` lasts.
TEST(Mixer, ResamplingKeepsTheDuration) {
    // Covers stretching, copying and shrinking: 2000 frames last 11025 output frames at 8000 Hz
    // and 918.75 at 96000 Hz, well within the 30000 mixed.
    for (int32_t rate : {8000, 11025, 22050, 44100, 48000, 96000}) {
        const size_t frames = 2000;
        AudioMixer mixer;
        VoiceId id = mixer.add_voice(constant(frames, 10000, rate));
        mixer.play_voice(id, false);
        std::vector<int16_t> out = mix(mixer, 30000);
        size_t sounding = 0;
        while (sounding < 30000 && out[2 * sounding] != 0) ++sounding;
        double expected = static_cast<double>(frames) * MixerRate / rate;
        EXPECT_NEAR(static_cast<double>(sounding), expected, 1.0) << rate;
        // The level must hold to the end; blending the last source frame with silence would show
        // up here as a lower value.
        for (size_t k = 0; k < sounding; ++k) ASSERT_EQ(out[2 * k], 10000) << rate << " frame " << k;
        EXPECT_TRUE(mixer.take_voice_ended(id)) << rate;
    }
}

TEST(Mixer, LinearInterpolationBetweenSourceFrames) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(clip_of(22050, {0, 0, 1000, -1000, 2000, -2000}));
    mixer.play_voice(id, false);
    std::vector<int16_t> out = mix(mixer, 6);
    std::vector<int16_t> left = {out[0], out[2], out[4], out[6], out[8], out[10]};
    // At 22050 Hz an output frame moves half a source frame, so the positions are 0, 0.5, 1, 1.5,
    // 2 and 2.5. The last has no right-hand neighbour and repeats 2000.
    EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2000}));
    EXPECT_EQ(out[3], -500);
}

TEST(Mixer, SkipAdvancesLikeMix) {
    for (int32_t rate : {22050, 44100, 48000}) {
        AudioMixer mixed, skipped;
        VoiceId a = mixed.add_voice(ramp(3000, rate));
        VoiceId b = skipped.add_voice(ramp(3000, rate));
        mixed.play_voice(a, false);
        skipped.play_voice(b, false);
        mix(mixed, 1777);
        skipped.skip(1777);
        // Five mixed frames compare the positions, including the fractional part that the 22050
        // and 48000 Hz clips leave.
        EXPECT_EQ(mix(mixed, 5), mix(skipped, 5)) << rate;
        bool ended = false;
        // Stepping one frame at a time pins the end to the same frame in both mixers. The longest
        // clip lasts 6000 output frames, so 10000 steps are enough.
        for (int i = 0; i < 10000 && !ended; ++i) {
            mix(mixed, 1);
            skipped.skip(1);
            ended = mixed.take_voice_ended(a);
            ASSERT_EQ(ended, skipped.take_voice_ended(b)) << rate << " at " << i;
        }
        EXPECT_TRUE(ended);
    }
}

TEST(Mixer, GainSumAndClipping) {
    AudioMixer mixer;
    VoiceId quiet = mixer.add_voice(constant(10, 16000));
    mixer.set_voice_gain(quiet, -600);
    mixer.play_voice(quiet, true);
    // -600 millibels is a factor of about 0.501, which brings 16000 down to about 8019.
    EXPECT_NEAR(mix(mixer, 1)[0], 16000 * std::pow(10.0, -0.3), 1.0);
    mixer.set_voice_gain(quiet, -10000);
    EXPECT_EQ(mix(mixer, 1)[0], 0);
    mixer.set_voice_gain(quiet, 0);
    VoiceId loud = mixer.add_voice(constant(10, 30000));
    mixer.play_voice(loud, true);
    // 16000 + 30000 is 46000, which must stop at the int16_t limit instead of wrapping to a
    // negative value.
    EXPECT_EQ(mix(mixer, 1)[0], 32767);
    EXPECT_EQ(mixer.playing_voices(), 2u);
    VoiceId negative = mixer.add_voice(constant(10, -30000));
    mixer.set_voice_gain(loud, -10000);
    mixer.play_voice(negative, true);
    // One negative voice against the 16000 gives just -14000; the second brings the sum to -44000,
    // past the lower limit.
    VoiceId more = mixer.add_voice(constant(10, -30000));
    mixer.play_voice(more, true);
    EXPECT_EQ(mix(mixer, 1)[0], -32768);
}

// A gain ramp glides over 10 ms, one small move a frame, from wherever the
// gain stands; a voice that does not sound takes the gain at once.
TEST(Mixer, GainRampsGlideSampleBySample) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(constant(100000, 16000));
    // Set before play_voice, so there is nothing to glide and the first frame is already at 16000
    // * 0.25.
    mixer.ramp_voice_gain(id, 0.25f);
    mixer.play_voice(id, true);
    EXPECT_EQ(mix(mixer, 1)[0], 4000);
    mixer.ramp_voice_gain(id, 1.0f);
    std::vector<int16_t> glide = mix(mixer, GainRampFrames + 10);
    for (size_t f = 1; f < glide.size() / 2; ++f) {
        EXPECT_GE(glide[2 * f], glide[2 * f - 2]) << f;
        // The climb from 4000 to 16000 is spread over GainRampFrames; the extra 1 allows for
        // rounding to whole samples.
        EXPECT_LE(glide[2 * f] - glide[2 * f - 2], 12000 / static_cast<int>(GainRampFrames) + 1) << f;
    }
    // The target is reached on the last frame of the ramp, not on the frame after it.
    EXPECT_EQ(glide[2 * (GainRampFrames - 1)], 16000);
    EXPECT_EQ(glide.back(), 16000);
    // Turned back half-way, and skipped over: the target all the same.
    mixer.ramp_voice_gain(id, 0.0f);
    mix(mixer, GainRampFrames / 2);
    mixer.ramp_voice_gain(id, 0.5f);
    // Skipped frames must advance the ramp as mixed ones do, so a full ramp length lands on 16000
    // * 0.5.
    mixer.skip(GainRampFrames);
    EXPECT_EQ(mix(mixer, 1)[0], 8000);
    // A plain gain change is immediate and ends a ramp.
    mixer.ramp_voice_gain(id, 1.0f);
    mixer.set_voice_gain(id, -10000);
    EXPECT_EQ(mix(mixer, 1)[0], 0);
}

TEST(Mixer, EmptyClipEndsAtOnce) {
    AudioMixer mixer;
    VoiceId id = mixer.add_voice(std::make_shared<AudioClip>());
    // Looping is asked for on purpose: a clip without frames has nothing to wrap to, so it must
    // end and not be retried forever.
    mixer.play_voice(id, true);
    EXPECT_EQ(mix(mixer, 3), std::vector<int16_t>(6, 0));
    EXPECT_TRUE(mixer.take_voice_ended(id));
}

}  // namespace
}  // namespace kaleid::test
