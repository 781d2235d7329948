// Music in the mixer: an Ogg Vorbis BGM decoded as it plays, a MIDI track
// synthesised by FluidSynth and 8 effect channels, mixed together, in seconds
// of sound per second of CPU (goal: over 200 x real time on one core), beside
// a plain copy of the same samples in the same run; and how soon a MIDI file
// sounds once it is asked for (goal: within 30 ms: opening the synthesiser
// and the file, then rendering up to its first sounding sample). Reports only.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "platform/audio_mixer.h"
#include "platform/file_stream.h"
#include "platform/midi_stream.h"

namespace {

constexpr double Seconds = 20;
constexpr size_t Block = 1024;
constexpr int Effects = 8;

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Twenty seconds of a chord with a slow wobble, as Ogg Vorbis at 44100 Hz stereo.
std::vector<uint8_t> ogg_bgm() {
    const size_t frames = static_cast<size_t>(Seconds * kaleid::MixerRate);
    std::vector<int16_t> samples(2 * frames);
    for (size_t k = 0; k < frames; ++k) {
        double t = static_cast<double>(k) / kaleid::MixerRate;
        double v = 0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t) + std::sin(2 * M_PI * 330 * t));
        samples[2 * k] = static_cast<int16_t>(32767 * v * (0.8 + 0.2 * std::sin(t)));
        samples[2 * k + 1] = static_cast<int16_t>(32767 * v * 0.7);
    }
    std::string ogg = kaleid::test::encode_with_libsndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kaleid::MixerRate, 2, samples);
    return std::vector<uint8_t>(ogg.begin(), ogg.end());
}

void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Twenty seconds of three-note chords, one every 250 ms (a tick a millisecond).
std::vector<uint8_t> midi_track() {
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00};
    for (int chord = 0; chord < static_cast<int>(Seconds * 4); ++chord) {
        const uint8_t root = static_cast<uint8_t>(48 + (chord * 5) % 24);
        for (uint8_t key : {root, uint8_t(root + 4), uint8_t(root + 7)}) track.insert(track.end(), {0x00, 0x90, key, 100});
        track.insert(track.end(), {0x81, 0x7A});  // 250 ticks
        for (uint8_t key : {root, uint8_t(root + 4), uint8_t(root + 7)}) {
            track.insert(track.end(), {0x80, key, 0});
            track.push_back(0x00);
        }
        track.pop_back();
        track.push_back(0x00);
    }
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    put_be(file, 6, 4);
    put_be(file, 0, 2);
    put_be(file, 1, 2);
    put_be(file, 500, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::shared_ptr<kaleid::AudioClip> effect(int index) {
    auto c = std::make_shared<kaleid::AudioClip>();
    c->rate = index % 2 ? 22050 : kaleid::MixerRate;
    const size_t frames = static_cast<size_t>(c->rate) * 2;
    c->samples.resize(frames * 2);
    for (size_t f = 0; f < frames; ++f)
        c->samples[2 * f] = c->samples[2 * f + 1] = static_cast<int16_t>(3000 * std::sin(f * (0.02 + index * 0.01)));
    return c;
}

// Seconds of CPU to mix all of it once.
double mix_all(const std::vector<uint8_t>& ogg, const std::vector<uint8_t>& midi,
               const std::vector<std::shared_ptr<kaleid::AudioClip>>& effects, bool* sounded) {
    kaleid::AudioMixer mixer;
    std::string error;
    auto bgm = kaleid::open_memory_stream(ogg, &error);
    auto synth = kaleid::open_midi_stream(midi, &error);
    if (!bgm || !synth) {
        std::fprintf(stderr, "music bench: %s\n", error.c_str());
        return 0;
    }
    const double start = cpu_seconds();
    kaleid::VoiceId a = mixer.add_stream_voice(std::move(bgm));
    kaleid::VoiceId b = mixer.add_stream_voice(std::move(synth));
    mixer.play_voice(a, false);
    mixer.play_voice(b, false);
    for (const auto& e : effects) mixer.play_voice(mixer.add_voice(e), true);
    std::vector<int16_t> out(Block * 2);
    const size_t frames = static_cast<size_t>(Seconds * kaleid::MixerRate);
    int loudest = 0;
    size_t halfway = 0;
    for (size_t done = 0; done < frames; done += Block) {
        mixer.mix(out.data(), Block);
        loudest = std::max(loudest, std::abs(int{out[0]}));
        if (done / Block == frames / Block / 2) halfway = mixer.playing_voices();
    }
    *sounded = loudest > 0 && halfway == static_cast<size_t>(Effects + 2);
    return cpu_seconds() - start;
}

// The same number of samples copied from decoded buffers into the output.
double copy_all(const std::vector<std::vector<int16_t>>& sources) {
    const double start = cpu_seconds();
    std::vector<int16_t> out(Block * 2);
    const size_t frames = static_cast<size_t>(Seconds * kaleid::MixerRate);
    volatile int16_t sink = 0;
    for (size_t done = 0; done + Block <= frames; done += Block) {
        for (const auto& s : sources) std::memcpy(out.data(), s.data() + 2 * done, Block * 4);
        sink = static_cast<int16_t>(sink + out[Block]);
    }
    return cpu_seconds() - start;
}

// Wall time from asking for the file to its first sounding sample, and where
// in the sound that sample lies.
void midi_start(const std::vector<uint8_t>& midi, double* setup_ms, double* offset_ms) {
    const auto start = std::chrono::steady_clock::now();
    kaleid::AudioMixer mixer;
    kaleid::VoiceId v = mixer.add_stream_voice(kaleid::open_midi_stream(midi, nullptr));
    mixer.play_voice(v, false);
    std::vector<int16_t> out(2 * 64);
    size_t frames = 0;
    for (bool sounding = false; !sounding && frames < kaleid::MixerRate; frames += 64) {
        mixer.mix(out.data(), 64);
        for (int16_t s : out) sounding = sounding || s != 0;
    }
    *setup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    *offset_ms = 1000.0 * static_cast<double>(frames) / kaleid::MixerRate;
}

}  // namespace

int main() {
    const std::vector<uint8_t> ogg = ogg_bgm(), midi = midi_track();
    std::vector<std::shared_ptr<kaleid::AudioClip>> effects;
    for (int i = 0; i < Effects; ++i) effects.push_back(effect(i));
    std::vector<std::vector<int16_t>> sources(Effects + 2,
                                              std::vector<int16_t>(static_cast<size_t>(Seconds * kaleid::MixerRate) * 2, 7));
    double best_mix = 1e9, best_copy = 1e9;
    bool sounded = false;
    for (int pass = 0; pass < 3; ++pass) {
        best_copy = std::min(best_copy, copy_all(sources));
        best_mix = std::min(best_mix, mix_all(ogg, midi, effects, &sounded));
    }
    double setup_ms = 0, offset_ms = 0, best_setup = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        midi_start(midi, &setup_ms, &offset_ms);
        best_setup = std::min(best_setup, setup_ms);
    }
    std::printf("music mix (Ogg BGM + MIDI + %d effects): %.0f x real time (goal > 200), %.1f x the copy's time%s\n",
                Effects, Seconds / best_mix, best_mix / best_copy, sounded ? "" : "  [NOT ALL SOUNDED]");
    std::printf("plain copy of the same samples: %.0f x real time\n", Seconds / best_copy);
    std::printf("MIDI start: %.1f ms to the first sounding sample (goal < 30), %.1f ms of it into the sound\n",
                best_setup, offset_ms);
    return 0;
}
