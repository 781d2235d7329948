// Character rendering cost: FreeType's bare load-and-render of 400 different
// Japanese characters at three times a 26-pixel cell, beside render_unit typing
// pages of prose, where characters repeat and the coverage cache answers. The
// goal is typing that costs no more than the bare rendering. Reports only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_text.h"
#include "platform/fonts.h"
#include "platform/text_codec.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int32_t kCell = 26;

// 400 two-byte units: the hiragana, the katakana, then the first kanji.
std::vector<std::string> distinct_units() {
    // The cap of 400 falls among the kanji: 83 hiragana and 86 katakana make 169, lead byte 0x88
    // adds 94 for 263, and lead byte 0x89 supplies the last 137.
    std::vector<std::string> units;
    // The size test is in the loop condition, so a row stops as soon as the list holds 400 units.
    // Trail byte 0x7F is skipped because Shift_JIS does not use it.
    auto add_range = [&](int lead, int first, int last) {
        for (int trail = first; trail <= last && units.size() < 400; ++trail)
            if (trail != 0x7F) units.push_back({char(lead), char(trail)});
    };
    add_range(0x82, 0x9F, 0xF1);
    add_range(0x83, 0x40, 0x96);
    for (int lead = 0x88; units.size() < 400; ++lead) add_range(lead, lead == 0x88 ? 0x9F : 0x40, 0xFC);
    return units;
}

using kaleid::bench::code_point;

std::vector<std::string> prose_units(int pages) {
    const char* paragraph =
        "　雨は夜更け過ぎに雪へと変わり、町の灯りはひとつずつ消えていった。彼女は窓辺に立ち、"
        "遠くの鐘の音を数えながら、あの日の約束を思い出していた。「また会えるよね」と言った"
        "少年の声は、今も耳の奥に残っている。机の上には書きかけの手紙があり、インクはとうに"
        "乾いていた。明日になれば列車が来る。荷物はもうまとめてある。それでも、最後の一行だけが"
        "どうしても書けなかった。ふと見上げると、雲の切れ間から月が顔を出していた。白い光が"
        "屋根の雪を照らし、静かな夜をさらに静かにしていく。彼女は小さく息を吐き、ペンを取った。"
        "ＡＢＣの三つの駅を過ぎれば、海の見える町に着く。そこで待っている人がいる。";
    std::string sjis = kaleid::utf8_to_cp932(paragraph);
    std::vector<std::string> page;
    // Cuts by byte pairs without looking at lead bytes, so the paragraph must hold two-byte
    // characters alone. One ASCII letter or half-width katakana would shift each pair after it.
    for (size_t i = 0; i + 1 < sjis.size(); i += 2) page.push_back(sjis.substr(i, 2));
    std::vector<std::string> units;
    // 23 × 16 cells a page.
    while (units.size() < size_t(pages) * 368) units.insert(units.end(), page.begin(), page.end());
    // Whole paragraphs overshoot the target, so the tail is cut: 20 pages give 20 * 368 = 7360
    // units.
    units.resize(size_t(pages) * 368);
    return units;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double render_units_per_second(kaleid::GlyphSource& source, const std::vector<std::string>& units,
                               bool bold) {
    kaleid::FontRequest font{.face_sjis = kaleid::utf8_to_cp932("ＭＳ ゴシック"),
                             .height = 3 * kCell,
                             .width = 3 * kCell / 2,
                             .bold = bold};
    // One box of 78 by 78 pixels, 6084 bytes, serves all the calls, so this loop adds no
    // allocation of its own to the time.
    std::vector<uint8_t> box(size_t(3 * kCell) * 3 * kCell);
    int64_t covered = 0;
    auto start = Clock::now();
    for (const std::string& unit : units) {
        uint8_t bytes[2] = {uint8_t(unit[0]), uint8_t(unit[1])};
        source.render_unit(font, bytes, box.data(), 3 * kCell, 3 * kCell);
        covered += box[box.size() / 2];
    }
    double elapsed = seconds_since(start);
    // A sum of unsigned bytes stays at zero or more, so nothing is printed here. The test makes
    // the sum count as used, so that the reads of the box are not dropped.
    if (covered < 0) std::puts("");
    return double(units.size()) / elapsed;
}

// Every character new to a fresh source, the face already open.
double misses_per_second(const std::vector<std::string>& units, bool bold) {
    auto source = kaleid::make_freetype_glyph_source();
    // One untimed full-width space gets the face opened before the clock starts. It is not in the
    // distinct list, which begins at 0x829F, so each timed unit is still new to the source.
    render_units_per_second(*source, {"\x81\x40"}, bold);
    return render_units_per_second(*source, units, bold);
}

}  // namespace

int main() {
    std::vector<std::string> distinct = distinct_units();
    // Converted ahead of the timing, so that the bare passes hold no Shift_JIS decoding.
    std::vector<uint32_t> code_points;
    for (const std::string& unit : distinct) code_points.push_back(code_point(unit));

    // Best of five: the machine is shared.
    const int tries = 5, rounds = 10;
    double bare_first = 0, bare_again = 0, miss_rate = 0, bold_miss_rate = 0, prose_rate = 0;
    // Adds up over all tries: 5 tries of 1 + 10 passes over 400 characters put 22000 renders
    // behind the printed total.
    int64_t bytes = 0;
    std::vector<std::string> prose = prose_units(20);
    for (int t = 0; t < tries; ++t) {
        // A new renderer for each try, or the first pass would be a first meeting in the first try
        // alone.
        kaleid::BareGlyphRenderer bare(kaleid::utf8_to_cp932("ＭＳ ゴシック"), 3 * kCell);
        if (!bare.ok()) {
            std::fprintf(stderr, "no Japanese font found\n");
            return 1;
        }
        // The first pass meets each glyph for the first time, as a cache miss does.
        auto start = Clock::now();
        for (uint32_t cp : code_points) bytes += bare.render(cp);
        bare_first = std::max(bare_first, double(code_points.size()) / seconds_since(start));
        start = Clock::now();
        for (int r = 0; r < rounds; ++r)
            for (uint32_t cp : code_points) bytes += bare.render(cp);
        bare_again = std::max(bare_again, double(code_points.size()) * rounds / seconds_since(start));

        miss_rate = std::max(miss_rate, misses_per_second(distinct, false));
        bold_miss_rate = std::max(bold_miss_rate, misses_per_second(distinct, true));

        // The text window's default: bold on.
        auto prose_source = kaleid::make_freetype_glyph_source();
        render_units_per_second(*prose_source, {"\x81\x40"}, true);
        prose_rate = std::max(prose_rate, render_units_per_second(*prose_source, prose, true));
    }

    std::printf("best of %d runs\n", tries);
    std::printf("bare FreeType load+render, %zu characters at %d px (%lld bitmap bytes):\n"
                "  first pass %.0f chars/s, %d more passes %.0f chars/s\n",
                code_points.size(), 3 * kCell, static_cast<long long>(bytes), bare_first, rounds,
                bare_again);
    // The ratios divide rates, not times, so a value above 1 means that render_unit handled more
    // characters a second than the bare renderer.
    std::printf("render_unit, %zu different characters, every one a miss:\n"
                "  regular %.0f chars/s (%.2f x bare first pass), bold %.0f chars/s (%.2f x)\n",
                distinct.size(), miss_rate, miss_rate / bare_first, bold_miss_rate,
                bold_miss_rate / bare_first);
    std::printf("render_unit, 20 pages of prose, bold (%zu characters, cache from empty):\n"
                "  %.0f chars/s (%.2f x bare first pass, %.2f x bare later passes)\n",
                prose.size(), prose_rate, prose_rate / bare_first, prose_rate / bare_again);
    return 0;
}
