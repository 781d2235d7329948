// Faces by their Windows names, characters at three times the cell size, and
// the synthetic source that engine tests draw with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/fonts.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// A unit drawn into a box of 3·w × 3·h, with the font asked for as the text
// window asks for it.
struct Glyph {
    // Row-major with no padding, one byte per pixel: draw sizes the buffer to exactly width ×
    // height.
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;

    // There is no bounds check, so callers must keep x and y inside the box.
    uint8_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    // The rectangle is half-open, so x1 and y1 are excluded: count(0, 0, 39, 78) and count(39, 0,
    // 78, 78) split a 78-pixel box without sharing a column. Any non-zero value counts as ink,
    // grey included.
    int32_t count(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) n += at(x, y) != 0;
        return n;
    }
    int32_t count() const { return count(0, 0, width, height); }
    // Ink extent: right - left and bottom - top of the covered pixels.
    std::pair<int32_t, int32_t> extent() const {
        // The bounds start inverted so that the first inked pixel sets all four. A blank glyph
        // leaves them as they are and yields a negative extent, -width by -height.
        int32_t left = width, right = -1, top = height, bottom = -1;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return {right - left + 1, bottom - top + 1};
    }
};

// Takes the cell in unscaled pixels and returns a request at three times that size. A vertical
// request swaps the axes, because the line height then runs across the column. The width is that
// of a half-width letter: a horizontal 24 × 28 cell gives height 84 and width 36, the vertical one
// height 72 and width 42.
FontRequest page_font(const std::string& face_utf8, int32_t cell_w, int32_t cell_h, bool vertical,
                      bool bold = false) {
    FontRequest font;
    // The "@" prefix is how Windows names the vertical variant of a face. It is ASCII, so it can
    // be joined on after the conversion to Shift-JIS.
    font.face_sjis = (vertical ? "@" : "") + to_sjis(face_utf8);
    font.height = 3 * (vertical ? cell_w : cell_h);
    font.width = 3 * (vertical ? cell_h : cell_w) / 2;
    font.bold = bold;
    font.vertical = vertical;
    return font;
}

Glyph draw(GlyphSource& source, const FontRequest& font, const std::string& unit, int32_t cell_w,
           int32_t cell_h) {
    Glyph glyph{3 * cell_w, 3 * cell_h, {}};
    glyph.pixels.assign(size_t(glyph.width) * glyph.height, 0x5A);  // garbage to be overwritten
    // A unit is handed over as two bytes; a one-byte string gets zero as its second.
    uint8_t bytes[2] = {static_cast<uint8_t>(unit[0]), static_cast<uint8_t>(unit.size() > 1 ? unit[1] : 0)};
    source.render_unit(font, bytes, glyph.pixels.data(), glyph.width, glyph.height);
    return glyph;
}

Glyph draw_text(const std::string& utf8, bool vertical = false, bool bold = false,
                const std::string& face = "ＭＳ ゴシック") {
    // A string of two bytes is taken as a finished unit and passed on unconverted, which lets "AB"
    // or a broken pair such as "A\x82" reach the source as written. The Japanese characters used
    // here take three bytes in UTF-8 and so go through to_sjis. A character of two UTF-8 bytes
    // would be mistaken for a finished unit.
    std::string unit = utf8.size() == 2 ? utf8 : to_sjis(utf8);
    return draw(glyph_source(), page_font(face, 26, 26, vertical, bold), unit, 26, 26);
}

// Since draw fills the box with 0x5A first, this also fails when a pixel was never written, not
// only when one is grey.
bool only_black_and_white(const Glyph& glyph) {
    return std::all_of(glyph.pixels.begin(), glyph.pixels.end(),
                       [](uint8_t p) { return p == 0 || p == 255; });
}

TEST(Fonts, WindowsFaceNamesOpenTheirIpaCounterparts) {
    const std::pair<const char*, const char*> cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"MS ゴシック", "IPAGothic"},  {"ＭＳゴシック", "IPAGothic"},
        {"MS Gothic", "IPAGothic"},      {"ms gothic", "IPAGothic"},    {"MS ｺﾞｼｯｸ", "IPAGothic"},
        {"@ＭＳ ゴシック", "IPAGothic"},  {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
        {"MS UI Gothic", "IPAPGothic"},  {"ＭＳ 明朝", "IPAMincho"},      {"MS Mincho", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},   {"IPAMincho", "IPAMincho"},
        // A family that has no Japanese is not taken.
        {"DejaVu Sans", "IPAGothic"},
    };
    // The lookup takes Shift-JIS bytes, as the font request does. The table varies letter case,
    // full-width against half-width forms, the missing space and the "@" prefix, which must not
    // change the family found.
    for (const auto& [face, family] : cases) EXPECT_EQ(font_family_for(to_sjis(face)), family) << face;
}

TEST(Fonts, UnknownFaceFallsBackToAJapaneseFont) {
    for (const char* face : {"存在しない書体", "NoSuchFace", ""}) {
        EXPECT_FALSE(font_family_for(to_sjis(face)).empty()) << face;
        // A family name alone would not show that the font has Japanese, so an ideograph is drawn
        // too and must leave real ink.
        EXPECT_GT(draw_text("漢", false, false, face).count(), 200) << face;
    }
}

TEST(Fonts, CharactersLieInsideTheirCell) {
    for (const char* text : {"あ", "漢", "ア"}) {
        // The box is 3 · 26 = 78 pixels square, so 39 is its middle and 77 its last row and
        // column.
        Glyph glyph = draw_text(text);
        EXPECT_TRUE(only_black_and_white(glyph)) << text;
        // The ink spreads over the cell ...
        EXPECT_GT(glyph.count(0, 0, 39, 78), 100) << text;
        EXPECT_GT(glyph.count(39, 0, 78, 78), 100) << text;
        EXPECT_GT(glyph.count(0, 0, 78, 39), 100) << text;
        EXPECT_GT(glyph.count(0, 39, 78, 78), 100) << text;
        // ... but keeps off the side bearings, the internal leading and the bottom.
        EXPECT_EQ(glyph.count(0, 0, 1, 78), 0) << text;
        EXPECT_EQ(glyph.count(77, 0, 78, 78), 0) << text;
        EXPECT_EQ(glyph.count(0, 0, 78, 2), 0) << text;
        EXPECT_EQ(glyph.count(0, 75, 78, 78), 0) << text;
    }
}

TEST(Fonts, TwoSingleByteCharactersShareTheCell) {
    // Both letters go to the source as one unit, and each should fill 39 of the 78 columns.
    Glyph ab = draw_text("AB"), ac = draw_text("AC"), a_blank = draw_text("A ");
    EXPECT_GT(ab.count(0, 0, 39, 78), 100);
    EXPECT_GT(ab.count(39, 0, 78, 78), 100);
    // Each letter keeps to its half: the first is the same whatever follows.
    EXPECT_EQ(ab.count(0, 0, 39, 78), ac.count(0, 0, 39, 78));
    // The right side counts the whole box, so this holds only if the space adds no ink and the A
    // matches in amount.
    EXPECT_EQ(ab.count(0, 0, 39, 78), a_blank.count());
    EXPECT_EQ(a_blank.count(39, 0, 78, 78), 0);
    // Half-width letters are as high as the cell allows, no more.
    EXPECT_EQ(ab.count(0, 0, 78, 2), 0);
    EXPECT_EQ(ab.count(0, 72, 78, 78), 0);
}

TEST(Fonts, VerticalFormsAndTurnedLetters) {
    // The long vowel mark runs across the line horizontally, along the column vertically.
    auto [h_width, h_height] = draw_text("ー").extent();
    auto [v_width, v_height] = draw_text("ー", true).extent();
    // The factor of three tells a lying stroke from a standing one; a mark drawn unchanged in
    // vertical mode would fail the second check.
    EXPECT_GT(h_width, 3 * h_height);
    EXPECT_GT(v_height, 3 * v_width);
    // A comma moves from the bottom left to the top right of its cell.
    Glyph comma = draw_text("、"), vertical_comma = draw_text("、", true);
    // Counts cannot be negative, so a sum of zero means both areas are empty. Right half and top
    // half together leave only the bottom left quarter for ink.
    EXPECT_EQ(comma.count(39, 0, 78, 78) + comma.count(0, 0, 78, 39), 0);
    EXPECT_EQ(vertical_comma.count(0, 0, 39, 78) + vertical_comma.count(0, 39, 78, 78), 0);
    // The emptiness check above would pass for a blank glyph as well, so some ink is demanded
    // here.
    EXPECT_GT(vertical_comma.count(), 50);
    // Ideographs stay upright, about where they are horizontally.
    Glyph kan = draw_text("漢"), vertical_kan = draw_text("漢", true);
    // Only the amount of ink is compared, with a tenth of leeway, since the two forms need not
    // match pixel for pixel.
    EXPECT_NEAR(vertical_kan.count(), kan.count(), kan.count() / 10);
    // Half-width letters lie on their side, the first above the second.
    auto [a_width, a_height] = draw_text("A ").extent();
    Glyph vertical_ab = draw_text("AB", true);
    auto [va_width, va_height] = draw_text("A ", true).extent();
    // An upright A is taller than wide. Turned on its side it must be wider than tall, which is
    // what the next check asks.
    EXPECT_GT(a_height, a_width);
    EXPECT_GT(va_width, va_height);
    EXPECT_GT(vertical_ab.count(0, 0, 78, 39), 100);
    EXPECT_GT(vertical_ab.count(0, 39, 78, 78), 100);
    EXPECT_TRUE(only_black_and_white(vertical_ab));
}

TEST(Fonts, BoldCoversMore) {
    // Bold must exceed the regular ink by more than a tenth: 500 pixels of regular ink demand at
    // least 551.
    for (bool vertical : {false, true})
        for (const char* text : {"あ", "漢", "AB"})
            EXPECT_GT(draw_text(text, vertical, true).count(), draw_text(text, vertical).count() * 11 / 10)
                << text << vertical;
}

TEST(Fonts, RenderingIsDeterministic) {
    // Two separate sources are compared, so equal pixels do not merely come from asking the same
    // object twice.
    auto first = make_freetype_glyph_source(), second = make_freetype_glyph_source();
    for (bool vertical : {false, true})
        for (const char* text : {"あ", "ー", "AB", "、"}) {
            // An uneven cell would show up swapped axes: the box is 72 × 84 in both directions,
            // while the font's height is 84 horizontally and 72 vertically.
            FontRequest font = page_font("ＭＳ 明朝", 24, 28, vertical, true);
            std::string unit = to_sjis(text);
            Glyph a = draw(*first, font, unit, 24, 28), b = draw(*second, font, unit, 24, 28);
            Glyph again = draw(*first, font, unit, 24, 28);  // from the cache
            EXPECT_EQ(a.pixels, b.pixels) << text;
            EXPECT_EQ(a.pixels, again.pixels) << text;
        }
}

TEST(Fonts, GlyphsAreClippedToTheBox) {
    // A font far larger than its box, and a box far larger than its font.
    for (bool vertical : {false, true}) {
        // The font is 300 pixels high against a box 30 pixels high, so most of the glyph has to be
        // cut off.
        FontRequest font = page_font("ＭＳ ゴシック", 100, 100, vertical, true);
        // The box takes 40 · 30 = 1200 bytes, with 32 guard bytes before it and 32 after. A write
        // outside the box changes their 0x77.
        std::vector<uint8_t> memory(40 * 30 + 64, 0x77);
        uint8_t bytes[2] = {0x8A, 0xBF};  // 漢
        uint8_t* box = memory.data() + 32;
        glyph_source().render_unit(font, bytes, box, 40, 30);
        EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 32, [](uint8_t b) { return b == 0x77; }));
        EXPECT_TRUE(std::all_of(memory.end() - 32, memory.end(), [](uint8_t b) { return b == 0x77; }));
        // The font is 24 pixels high in a box of 240 × 240. All ink must stay in the top left 24 ×
        // 24, so the glyph is neither stretched nor centred.
        Glyph small = draw(glyph_source(), page_font("ＭＳ ゴシック", 8, 8, vertical), to_sjis("漢"), 80, 80);
        EXPECT_GT(small.count(0, 0, 24, 24), 50);
        EXPECT_EQ(small.count(), small.count(0, 0, 24, 24));
    }
}

TEST(Fonts, EmptySizesAndNonCharactersDrawNothing) {
    uint8_t bytes[2] = {0x82, 0xA0};  // あ
    for (int32_t size : {0, -1, -30000}) {
        // With a width or height of zero or less there is no pixel to write, so the source must
        // return before it touches the null pointer.
        glyph_source().render_unit(page_font("ＭＳ ゴシック", 26, 26, false), bytes, nullptr, size, 78);
        glyph_source().render_unit(page_font("ＭＳ ゴシック", 26, 26, true), bytes, nullptr, 78, size);
        FontRequest font = page_font("ＭＳ ゴシック", 26, 26, false);
        // Here the box is real and only the font has no size, so the box must still be cleared to
        // zero in full.
        font.height = size;
        std::vector<uint8_t> box(78 * 78, 0x5A);
        glyph_source().render_unit(font, bytes, box.data(), 78, 78);
        EXPECT_EQ(std::count(box.begin(), box.end(), 0), 78 * 78) << size;
    }
    const char* units[] = {"\x81\x20", "\xFF\xFF", "\x85\x40", "\x0A\x0D", "\x00\x00", "\x81\x40",
                           "\xA0\x80", "  "};
    for (const char* unit : units)
        for (bool vertical : {false, true}) {
            // The length is given explicitly because the unit of two zero bytes would otherwise
            // end at its first byte.
            Glyph glyph = draw(glyph_source(), page_font("ＭＳ ゴシック", 26, 26, vertical), std::string(unit, 2), 26, 26);
            EXPECT_EQ(glyph.count(), 0) << vertical;
            EXPECT_TRUE(only_black_and_white(glyph));
        }
    // Fonts too small to show anything still leave a clean box.
    for (int32_t cell = 1; cell <= 3; ++cell)
        for (bool vertical : {false, true})
            for (const char* unit : {"\x8A\xBF", "AB", "\x81\x5B"})
                EXPECT_TRUE(only_black_and_white(
                    draw(glyph_source(), page_font("ＭＳ ゴシック", cell, cell, vertical), unit, cell, cell)));
    // A broken second half leaves the first standing.
    EXPECT_EQ(draw_text("A\x82").count(), draw_text("A ").count());
}

TEST(Fonts, SyntheticSourceFillsPredictableBoxes) {
    SyntheticGlyphSource synthetic;
    // Draws straight into a w × h box, not a tripled one, and returns it as text with one line per
    // row. A pixel that is neither 0 nor 255, such as leftover 0x5A, appears as '?' and fails the
    // comparison.
    auto art = [&](const std::string& unit, int32_t w, int32_t h, bool vertical, bool bold) {
        FontRequest font = page_font("ＭＳ ゴシック", w, h, vertical, bold);
        Glyph glyph{w, h, std::vector<uint8_t>(size_t(w) * h, 0x5A)};
        uint8_t bytes[2] = {static_cast<uint8_t>(unit[0]), static_cast<uint8_t>(unit[1])};
        synthetic.render_unit(font, bytes, glyph.pixels.data(), w, h);
        std::string out;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) out += glyph.at(x, y) == 255 ? '#' : glyph.at(x, y) == 0 ? '.' : '?';
            out += '\n';
        }
        return out;
    };
    // A full-width unit fills the box less a one-pixel border: 5 × 4 leaves 3 × 2. Bold adds one
    // column on the right.
    EXPECT_EQ(art(to_sjis("漢"), 5, 4, false, false), ".....\n.###.\n.###.\n.....\n");
    EXPECT_EQ(art(to_sjis("漢"), 5, 4, false, true), ".....\n.####\n.####\n.....\n");
    // Each letter gets its own half with its own border: 8 columns make two halves of 4, each with
    // 2 inked.
    EXPECT_EQ(art("AB", 8, 3, false, false), "........\n.##..##.\n........\n");
    EXPECT_EQ(art("A ", 8, 3, false, false), "........\n.##.....\n........\n");
    // Vertically the halves are stacked, 4 rows each. The space leaves rows 0 to 3 blank, and the
    // B inks rows 5 and 6 in the middle column.
    EXPECT_EQ(art(" B", 3, 8, true, false), "...\n...\n...\n...\n...\n.#.\n.#.\n...\n");
    EXPECT_EQ(art("\x81\x40", 4, 4, false, false), "....\n....\n....\n....\n");
    EXPECT_EQ(art("\x81\x20", 4, 4, false, false), "....\n....\n....\n....\n");
    uint8_t bytes[2] = {'A', 'B'};
    synthetic.render_unit(page_font("", 4, 4, false), bytes, nullptr, 0, 4);  // no box, no write
}

TEST(Fonts, TestsCanSwapTheSource) {
    SyntheticGlyphSource synthetic;
    GlyphSource* real = &glyph_source();
    set_glyph_source_for_tests(&synthetic);
    EXPECT_EQ(&glyph_source(), &synthetic);
    // A null pointer brings the real source back. Without this step, later tests in the same
    // process would draw through a pointer to a destroyed local.
    set_glyph_source_for_tests(nullptr);
    EXPECT_EQ(&glyph_source(), real);
}

TEST(Fonts, FixedPitchJapaneseFamiliesForTheMenu) {
    // The names come back in Shift-JIS, so the searches convert theirs first, and the sorted order
    // is that of the encoded bytes.
    std::vector<std::string> families = fixed_pitch_japanese_families();
    EXPECT_NE(std::find(families.begin(), families.end(), to_sjis("IPAゴシック")), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), to_sjis("IPA明朝")), families.end());
    EXPECT_EQ(std::find(families.begin(), families.end(), to_sjis("IPA Pゴシック")), families.end());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

}  // namespace
}  // namespace kaleid::test
