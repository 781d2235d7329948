// Decoding speed of the archive codecs in MB/s of output: LZSS on picture and
// on script text, SPB on pictures, each beside zlib's inflate of the same bytes
// deflated by zlib, in the same run. The goals are LZSS at least as fast as
// inflate (ratio 1.0 or more) and SPB at least half as fast (0.5). Reports only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "archive/lzss.h"
#include "bench_timing.h"
#include "graphics/spb.h"
#include "graphics/surface.h"
#include "platform/bare_inflate.h"
#include "platform/text_codec.h"


namespace {

constexpr int32_t Width = 640, Height = 480;

// A smooth diagonal gradient with a little noise, as a scanned or rendered
// background has.
kaleid::Surface gradient_picture(uint32_t seed) {
    std::mt19937 random(seed);
    kaleid::Surface s;
    kaleid::create_surface(s, Width, Height);
    const double phase = seed * 0.7;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* p = kaleid::surface_pixel(s, x, y);
            for (int c = 0; c < 3; ++c) {
                double base = 128 + 100 * std::sin(phase + c + (x * (c + 1) + y * 2) / 300.0);
                int v = static_cast<int>(base) + static_cast<int>(random() % 7) - 3;
                p[c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    return s;
}

// Shift_JIS script text: lines of narration and speech from a stock of
// phrases, with the commands between them that a game's script has.
std::vector<uint8_t> script_text(size_t bytes) {
    const char* phrases[] = {
        "雨は夜更け過ぎに雪へと変わり、", "町の灯りはひとつずつ消えていった。", "彼女は窓辺に立ち、",
        "遠くの鐘の音を数えながら、", "あの日の約束を思い出していた。", "「また会えるよね」",
        "少年の声は、今も耳の奥に残っている。", "机の上には書きかけの手紙があり、",
        "インクはとうに乾いていた。", "明日になれば列車が来る。", "荷物はもうまとめてある。",
        "それでも、最後の一行だけがどうしても書けなかった。", "「……ありがとう」",
        "ふと見上げると、雲の切れ間から月が顔を出していた。", "白い光が屋根の雪を照らし、",
        "静かな夜をさらに静かにしていく。", "彼女は小さく息を吐き、ペンを取った。"};
    std::vector<std::string> sjis;
    for (const char* p : phrases) sjis.push_back(kaleid::utf8_to_cp932(p));
    std::mt19937 random(5);
    std::string text;
    int line = 0;
    while (text.size() < bytes) {
        if (line % 7 == 0) text += "bg \"image\\bg" + std::to_string(random() % 40) + ".jpg\",2\n";
        if (line % 5 == 0) text += "dwave 0,\"voice\\v" + std::to_string(10000 + line) + ".wav\"\n";
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            text += sjis[random() % sjis.size()];
        text += line % 3 == 0 ? "\\\n" : "@\n";
        ++line;
    }
    text.resize(bytes);
    return {text.begin(), text.end()};
}

constexpr int Passes = 7;

struct Rates {
    double codec = 0, inflate = 0;
};

// The best of each over passes that take turns, so that a busy spell of the
// machine falls on both alike; in MB/s of `output_bytes` per call. Inflate
// writes into a new buffer each time, as a decoder producing its output does.
template <class F>
Rates rates_beside_inflate(const std::vector<uint8_t>& raw, int rounds, F codec) {
    std::vector<uint8_t> deflated = kaleid::bare_deflate(raw.data(), raw.size());
    size_t sink = 0;
    const kaleid::bench::InTurns best = kaleid::bench::best_in_turns(Passes, rounds, [&] {
        std::vector<uint8_t> out(raw.size());
        sink += kaleid::bare_inflate(deflated.data(), deflated.size(), out.data(), out.size());
    }, rounds, codec);
    if (sink != raw.size() * static_cast<size_t>(rounds * Passes)) std::fprintf(stderr, "inflate failed\n");
    const double mb = static_cast<double>(raw.size()) / (1024.0 * 1024.0);
    return {mb / best.measured, mb / best.baseline};
}

// The tokens of an LZSS stream: literals (flag 1 and a byte) and copies (flag
// 0, a window position and a length), which is what the decoder's speed
// depends on.
void print_tokens(const std::vector<uint8_t>& coded) {
    size_t bit = 0, literals = 0, copies = 0, copied = 0;
    auto take = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((coded[bit / 8] >> (7 - bit % 8)) & 1u);
        return v;
    };
    const size_t bits = coded.size() * 8;
    while (bit + 9 <= bits) {
        if (take(1)) {
            take(8);
            ++literals;
        } else if (bit + 12 <= bits) {
            copied += (take(12) & 0xF) + 2;
            ++copies;
        } else {
            break;
        }
    }
    const size_t tokens = literals + copies;
    std::printf("  %zu tokens, %.0f %% literals, copies of %.1f bytes on average\n", tokens,
                100.0 * static_cast<double>(literals) / static_cast<double>(std::max<size_t>(tokens, 1)),
                static_cast<double>(copied) / static_cast<double>(std::max<size_t>(copies, 1)));
}

Rates lzss_rates(const std::vector<uint8_t>& raw, int rounds) {
    std::vector<uint8_t> coded = kaleid::lzss_encode(raw.data(), raw.size());
    size_t sink = 0;
    Rates r = rates_beside_inflate(raw, rounds, [&] {
        sink += kaleid::lzss_decode(coded.data(), coded.size(), raw.size()).size();
    });
    if (sink != raw.size() * static_cast<size_t>(rounds * Passes)) std::fprintf(stderr, "lzss decode failed\n");
    std::printf("  %zu bytes, LZSS %zu (%.0f %%), zlib %zu\n", raw.size(), coded.size(),
                100.0 * static_cast<double>(coded.size()) / static_cast<double>(raw.size()),
                kaleid::bare_deflate(raw.data(), raw.size()).size());
    print_tokens(coded);
    return r;
}

void report(const char* what, const Rates& r, double goal) {
    std::printf("%-22s %8.1f MB/s, inflate %8.1f MB/s: %.2f x inflate (goal %.1f)\n", what, r.codec,
                r.inflate, r.codec / r.inflate, goal);
}

}  // namespace

int main() {
    std::vector<kaleid::Surface> pictures;
    for (uint32_t seed : {1u, 2u, 3u}) pictures.push_back(gradient_picture(seed));
    std::vector<uint8_t> picture_bytes;
    for (const kaleid::Surface& s : pictures)
        picture_bytes.insert(picture_bytes.end(), s.pixels.begin(), s.pixels.end());
    std::vector<uint8_t> text = script_text(1 << 20);

    std::printf("LZSS, three %d x %d pictures:\n", Width, Height);
    Rates lzss_picture = lzss_rates(picture_bytes, 3);
    std::printf("LZSS, script text:\n");
    Rates lzss_text = lzss_rates(text, 3);

    std::vector<std::vector<uint8_t>> coded;
    for (const kaleid::Surface& s : pictures) coded.push_back(kaleid::spb_encode(s));
    size_t coded_size = 0;
    for (const auto& c : coded) coded_size += c.size();
    size_t sink = 0;
    Rates spb = rates_beside_inflate(picture_bytes, 3, [&] {
        for (const auto& c : coded) {
            kaleid::Surface out;
            kaleid::spb_decode(c.data(), c.size(), out);
            sink += out.pixels.size();
        }
    });
    if (sink != picture_bytes.size() * 3 * Passes) std::fprintf(stderr, "spb decode failed\n");
    std::printf("SPB, the same pictures: %zu bytes coded (%.0f %%)\n", coded_size,
                100.0 * static_cast<double>(coded_size) / static_cast<double>(picture_bytes.size()));

    report("LZSS, pictures:", lzss_picture, 1.0);
    report("LZSS, script text:", lzss_text, 1.0);
    report("SPB, pictures:", spb, 0.5);
    return 0;
}
