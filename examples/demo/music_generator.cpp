// Writes the demo's music into the directory it is given: theme.mid, a short
// MIDI tune, and intro.wav with loop.wav, an intro-and-loop pair whose loop
// repeats without a seam. Built and run by the build, so no sound file is
// kept in the sources.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;

void put(std::string& out, uint32_t v, int bytes, bool big) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * (big ? bytes - 1 - i : i))) & 0xFF);
}

bool write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void event(std::string& track, uint32_t delta, std::initializer_list<int> bytes) {
    std::string length(1, static_cast<char>(delta & 0x7F));
    while (delta >>= 7) length.insert(length.begin(), static_cast<char>(0x80 | (delta & 0x7F)));
    track += length;
    for (int b : bytes) track += static_cast<char>(b);
}

// A tick is a millisecond: 500 ticks a quarter at 120 beats a minute.
std::string theme() {
    const int melody[] = {60, 64, 67, 72, 71, 67, 64, 62, 60, 64, 67, 69, 67, 64, 62, 60};
    std::string track;
    event(track, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    event(track, 0, {0xC0, 11});  // vibraphone
    event(track, 0, {0xC1, 48});  // strings below it, a note a bar
    uint32_t rest = 0;
    for (int i = 0; i < 16; ++i) {
        const int key = melody[i], bass = (i % 4 == 0) ? melody[i] - 12 : 0;
        event(track, rest, {0x90, key, 100});
        if (bass) event(track, 0, {0x91, bass, 80});
        event(track, 240, {0x80, key, 0});
        if (bass) event(track, 0, {0x81, bass, 0});
        rest = 10;
    }
    event(track, 480, {0xFF, 0x2F, 0x00});
    std::string out = "MThd";
    put(out, 6, 4, true);
    put(out, 0, 2, true);
    put(out, 1, 2, true);
    put(out, 500, 2, true);
    out += "MTrk";
    put(out, static_cast<uint32_t>(track.size()), 4, true);
    return out + track;
}

std::string wave(const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) put(data, static_cast<uint16_t>(s), 2, false);
    std::string out = "RIFF";
    put(out, static_cast<uint32_t>(36 + data.size()), 4, false);
    out += "WAVEfmt ";
    put(out, 16, 4, false);
    put(out, 1, 2, false);
    put(out, 1, 2, false);
    put(out, Rate, 4, false);
    put(out, Rate * 2, 4, false);
    put(out, 2, 2, false);
    put(out, 16, 2, false);
    out += "data";
    put(out, static_cast<uint32_t>(data.size()), 4, false);
    return out + data;
}

// A chord of whole periods within `seconds`, so the end meets the start.
std::vector<int16_t> chord(double seconds, std::vector<double> hertz, bool swell) {
    const size_t frames = static_cast<size_t>(seconds * Rate);
    std::vector<int16_t> out(frames);
    for (size_t f = 0; f < frames; ++f) {
        double t = static_cast<double>(f) / Rate, v = 0;
        for (double h : hertz) v += std::sin(2 * M_PI * std::round(h * seconds) / seconds * t);
        double envelope = swell ? std::min(1.0, t / seconds * 1.5) : 1.0;
        out[f] = static_cast<int16_t>(2500 * v * envelope);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write(dir + "/theme.mid", theme()) &&
              write(dir + "/intro.wav", wave(chord(1.5, {220, 277, 330}, true))) &&
              write(dir + "/loop.wav", wave(chord(2.0, {220, 277, 330, 440}, false)));
    if (!ok) std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], dir.c_str());
    return ok ? 0 : 1;
}
