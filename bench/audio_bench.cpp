// The mixer and the sound decoder: 16 voices mixed at once, in seconds of
// sound per second of CPU, beside a plain copy of the same samples in the same
// run (goal: the mix within 4 x the copy's time); and a one-minute 22050 Hz
// mono 16-bit voice decoded and started (goal: under 20 ms). Reports only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/audio_decode.h"
#include "platform/audio_mixer.h"


namespace {

constexpr int Voices = 16;
constexpr size_t Block = 1024;  // frames per mix call, as an output device asks
constexpr double Seconds = 20;  // of sound mixed per pass

// CPU time of this process: the machine is shared, and the mixer's budget is
// the CPU it takes.
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Ten seconds of tone and noise; half the clips at 22050 Hz, so that the mixer
// resamples them.
std::shared_ptr<kaleid::AudioClip> clip(int index) {
    auto c = std::make_shared<kaleid::AudioClip>();
    c->rate = index % 2 ? 22050 : kaleid::MixerRate;
    std::mt19937 random(static_cast<uint32_t>(index));
    const size_t frames = static_cast<size_t>(c->rate) * 10;
    c->samples.resize(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        double tone = 6000 * std::sin(f * (0.01 + index * 0.003));
        c->samples[2 * f] = static_cast<int16_t>(tone + static_cast<int>(random() % 2001) - 1000);
        c->samples[2 * f + 1] = static_cast<int16_t>(tone * 0.5);
    }
    return c;
}

void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> voice_wave(int seconds) {
    const uint32_t rate = 22050, frames = rate * static_cast<uint32_t>(seconds);
    std::vector<uint8_t> w;
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    put_le(w, 36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put_le(w, 16, 4);
    put_le(w, 1, 2);  // PCM
    put_le(w, 1, 2);  // mono
    put_le(w, rate, 4);
    put_le(w, rate * 2, 4);
    put_le(w, 2, 2);
    put_le(w, 16, 2);
    tag("data");
    put_le(w, frames * 2, 4);
    std::mt19937 random(9);
    for (uint32_t f = 0; f < frames; ++f)
        put_le(w, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(f * 0.05) +
                                                             static_cast<int>(random() % 401) - 200)),
               2);
    return w;
}

}  // namespace

int main() {
    std::vector<std::shared_ptr<kaleid::AudioClip>> clips;
    for (int i = 0; i < Voices; ++i) clips.push_back(clip(i));
    const size_t frames = static_cast<size_t>(Seconds * kaleid::MixerRate);
    std::vector<int16_t> out(Block * 2);

    // The copy: every voice's samples for the same stretch of sound moved
    // block by block into one buffer, as a mixer that did nothing else would.
    double copy_best = 1e9, mix_best = 1e9;
    int64_t sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<size_t> at(Voices, 0);
        double start = cpu_seconds();
        for (size_t done = 0; done < frames; done += Block)
            for (int v = 0; v < Voices; ++v) {
                const auto& s = clips[static_cast<size_t>(v)]->samples;
                // A 22050 Hz voice uses half as many of its samples.
                size_t n = (clips[static_cast<size_t>(v)]->rate == kaleid::MixerRate ? Block : Block / 2) * 2;
                if (at[static_cast<size_t>(v)] + n > s.size()) at[static_cast<size_t>(v)] = 0;
                std::memcpy(out.data(), s.data() + at[static_cast<size_t>(v)], n * sizeof(int16_t));
                at[static_cast<size_t>(v)] += n;
                sink += out[n / 2];
            }
        copy_best = std::min(copy_best, cpu_seconds() - start);

        kaleid::AudioMixer mixer;
        for (const auto& c : clips) mixer.play_voice(mixer.add_voice(c), true);
        start = cpu_seconds();
        for (size_t done = 0; done < frames; done += Block) {
            mixer.mix(out.data(), Block);
            sink += out[Block];
        }
        mix_best = std::min(mix_best, cpu_seconds() - start);
    }
    std::printf("%d voices, %.0f s of sound, best of 5 (%lld)\n", Voices, Seconds,
                static_cast<long long>(sink & 1));
    std::printf("copy of the samples: %8.0f x real time\n", Seconds / copy_best);
    std::printf("mix:                 %8.0f x real time  (%.2f x the copy's time, goal 4)\n",
                Seconds / mix_best, mix_best / copy_best);

    const std::vector<uint8_t> wave = voice_wave(60);
    double start_best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        kaleid::AudioMixer mixer;
        double start = cpu_seconds();
        std::shared_ptr<kaleid::AudioClip> decoded = kaleid::decode_audio(wave, nullptr);
        if (!decoded) {
            std::fprintf(stderr, "the voice does not decode\n");
            return 1;
        }
        mixer.play_voice(mixer.add_voice(std::move(decoded)), false);
        start_best = std::min(start_best, cpu_seconds() - start);
    }
    std::printf("60 s 22050 Hz mono 16-bit voice (%zu bytes) decoded and started: %.2f ms (goal 20)\n",
                wave.size(), start_best * 1000);
    return 0;
}
