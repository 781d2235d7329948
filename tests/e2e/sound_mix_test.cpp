// The recorded mix of a headless run: the volume curve of the sound effects
// measured as RMS ratios, and a 22050 Hz source at its own pitch and length.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_fixtures.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// RMS of the left channel of a 16-bit stereo 44100 Hz recording over [from, to) ms.
double rms(const std::string& wav, int from_ms, int to_ms) {
    size_t data = wav.find("data");
    EXPECT_NE(data, std::string::npos);
    const int16_t* samples = reinterpret_cast<const int16_t*>(wav.data() + data + 8);
    size_t frames = (wav.size() - data - 8) / 4;
    double sum = 0;
    size_t count = 0;
    for (size_t f = size_t(from_ms) * 44100 / 1000; f < size_t(to_ms) * 44100 / 1000 && f < frames; ++f, ++count)
        sum += double(samples[f * 2]) * samples[f * 2];
    return count ? std::sqrt(sum / double(count)) : 0;
}

TEST(SoundMix, EffectVolumesFollowTheAttenuationCurve) {
    GameDir game;
    game.write_bytes("tone.wav", pcm_wave(44100, 1, 16, test_tone(44100, 1, 16000, 100)));
    // The game starts about 505 ms in; each volume then sounds for 500 ms.
    game.write_script("0.txt", "*define\ngame\n*start\ndwaveloop 1,\"tone.wav\"\nwait 500\nsevol 50\nwait 500\n"
                               "sevol 10\nwait 500\nend\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--record-audio", io.file("mix.wav")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string wav = io.read_bytes("mix.wav");
    double full = rms(wav, 600, 950), half = rms(wav, 1100, 1450), tenth = rms(wav, 1600, 1950);
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(half / full, std::pow(10.0, -50.0 / 80.0), 0.02 * std::pow(10.0, -50.0 / 80.0));
    EXPECT_NEAR(tenth / full, std::pow(10.0, -90.0 / 80.0), 0.02 * std::pow(10.0, -90.0 / 80.0));
    EXPECT_LT(rms(wav, 2100, 2200), 1.0);  // end stopped it
}

TEST(SoundMix, HalfRateSourcePlaysAtItsPitchAndLength) {
    GameDir game;
    // 0.4 s at 22050 Hz with a period of 50 frames: 441 Hz, 400 ms.
    game.write_bytes("low.wav", pcm_wave(22050, 1, 16, test_tone(8820, 1, 16000, 50)));
    game.write_script("0.txt", "*define\ngame\n*start\ndwave 1,\"low.wav\"\nwait 1000\nend\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--record-audio", io.file("mix.wav")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string wav = io.read_bytes("mix.wav");
    size_t data = wav.find("data");
    const int16_t* s = reinterpret_cast<const int16_t*>(wav.data() + data + 8);
    size_t frames = (wav.size() - data - 8) / 4;
    // Sounding frames and sign changes of the left channel.
    // (Resampling may put an exact 0 between the halves of a period.)
    size_t first = 0, last = 0, crossings = 0;
    int sign = 0;
    for (size_t f = 1; f < frames; ++f) {
        if (s[f * 2] == 0) continue;
        if (!first) first = f;
        last = f;
        int now = s[f * 2] > 0 ? 1 : -1;
        if (sign && now != sign) ++crossings;
        sign = now;
    }
    double seconds = double(last - first + 1) / 44100;
    EXPECT_NEAR(seconds, 0.4, 0.005);
    // Two sign changes a period: 441 Hz over 0.4 s.
    EXPECT_NEAR(double(crossings) / 2 / seconds, 441, 5);
}

}  // namespace
}  // namespace kaleid::test
