// String sprites: the picture's geometry from the tag's font block, the
// sprite font or the text window's font; the three styles; the layout of
// blanks and odd bytes; and a faded string sprite against the plain blend.
#include "graphics/string_sprites.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/blend.h"
#include "graphics/blit.h"
#include "graphics/sprites.h"
#include "platform/fonts.h"
#include "support/game_script.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// No shadow, no bold: the sizes are the font's own.
const char* const PlainWindow = "setwindow 0,0,10,4,26,26,0,2,0,0,0,#999999,0,0,639,479\n";

class StringSprites : public ::testing::Test {
protected:
    void SetUp() override { set_glyph_source_for_tests(&synthetic); }
    void TearDown() override { set_glyph_source_for_tests(nullptr); }
    SyntheticGlyphSource synthetic;
};

struct GeometryCase {
    const char* define;
    const char* before;  // game statements before the sprite
    const char* tag;     // UTF-8
    int32_t width, height, cells, drawn;
};

TEST_F(StringSprites, Geometry) {
    const GeometryCase cases[] = {
        // Two colours, four two-byte characters, font 26 × 26 with pitch 26.
        {"", PlainWindow, ":s/26,26,0;#ffffff#ff0000ＡＢＣＤ", 416, 26, 2, 104},
        {"", PlainWindow, ":s/26,26,0,2;#ffffff#ff0000ＡＢＣＤ", 424, 28, 2, 106},
        {"", PlainWindow, ":s/26,26,0,1;#ffffff一二", 104, 26, 1, 52},
        // A pitch below the width leaves room for the last character.
        {"", PlainWindow, ":s/26,26,-6;#ffffffＡＢ", 92, 26, 1, 46},
        {"", PlainWindow, ":s/20,24,4;#ffffffＡＢＣ", 144, 24, 1, 72},
        // The text window's font: 26 wide, pitch 26 (+ 1 for its default shadow).
        {"", "", ":s#ffffffAB", 54, 26, 1, 27},
        {"", PlainWindow, ":s#ffffffAB", 52, 26, 1, 26},
        {"shadedistance 3,2\n", "", ":s#ffffffＡ", 58, 28, 1, 29},
        // Blanks take room in the width though none in the layout.
        {"", PlainWindow, ":s#ffffffＡ Ｂ", 130, 26, 1, 65},
        // The sprite font, with its spacing.
        {"spfont \"ＭＳ 明朝\",16,20,2,0,0,0\n", PlainWindow, ":s#ffffff#000000ＡＢ", 144, 20, 2, 36},
        {"spfont \"ＭＳ 明朝\",16,20,2,0,0,0\n", PlainWindow, ":s/10,12,0;#ffffffＡ", 20, 12, 1, 10},
    };
    for (const GeometryCase& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome =
            run_game(engine, std::string(c.before) + "lsp 1,\"" + c.tag + "\",0,0", c.define);
        ASSERT_FALSE(outcome.error) << c.tag << ": " << outcome.text;
        const Surface& s = engine.state().screen.sprites.slots[1].surface;
        EXPECT_EQ(s.width, c.width) << c.tag;
        EXPECT_EQ(s.height, c.height) << c.tag;
        EXPECT_EQ(s.cells, c.cells) << c.tag;
        EXPECT_EQ(cell_width(s), c.drawn) << c.tag;
        EXPECT_EQ(s.mode, TransparencyMode::Alpha);
        EXPECT_TRUE(s.premultiplied);
        EXPECT_EQ(s.anim_mode, AnimMode::Still);
    }
}

// The mask byte at (x, y) of cell 0.
uint8_t mask_at(const Surface& s, int32_t x, int32_t y) { return surface_pixel(s, cell_width(s) + x, y)[0]; }

TEST_F(StringSprites, ThePlainStyleDrawsWholePixelsAndTheSmoothOneBlends) {
    TestEngine plain;
    ASSERT_FALSE(run_game(plain, std::string(PlainWindow) + "lsp 1,\":s#ff8000Ａ\",0,0").error);
    const Surface& p = plain.state().screen.sprites.slots[1].surface;
    // The synthetic character fills its cell inset by one pixel.
    EXPECT_EQ(mask_at(p, 0, 0), 255);
    EXPECT_EQ(mask_at(p, 1, 1), 0);
    EXPECT_EQ(rgb_at(p, 1, 1), 0xFF8000u);
    EXPECT_EQ(rgb_at(p, 0, 0), 0u);

    TestEngine smooth;
    ASSERT_FALSE(
        run_game(smooth, std::string(PlainWindow) + "lsp 1,\":s#ff8000Ａ\",0,0", "spfont \"x\",26,26,0,0,0,0\n").error);
    const Surface& s = smooth.state().screen.sprites.slots[1].surface;
    // At three times the inset is one glyph pixel: the corner block sees 9 of 16.
    const uint8_t k = (9 * 255) >> 4;
    EXPECT_EQ(mask_at(s, 0, 0), 255 - k);
    EXPECT_EQ(mask_at(s, 1, 1), 0);
    const BlendTable& t = blend_table();
    EXPECT_EQ(surface_pixel(s, 0, 0)[2], t.t[255][k]);
    EXPECT_EQ(surface_pixel(s, 0, 0)[1], t.t[0x80][k]);
}

TEST_F(StringSprites, OutlinedUnitsHaveABlackBorder) {
    TestEngine engine;
    ASSERT_FALSE(run_game(engine, std::string(PlainWindow) + "lsp 1,\":s/8,8,0,2;#ffffffＡ\",0,0").error);
    const Surface& s = engine.state().screen.sprites.slots[1].surface;
    ASSERT_EQ(cell_width(s), 10);
    // The colour drawn one pixel in, its outline around it, both opaque.
    EXPECT_EQ(rgb_at(s, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(mask_at(s, 2, 2), 0);
    EXPECT_EQ(rgb_at(s, 1, 2), 0u);
    EXPECT_EQ(mask_at(s, 1, 2), 0);
    EXPECT_EQ(mask_at(s, 0, 0), 255);
}

TEST_F(StringSprites, ShadowDarkensTheMaskBesideTheText) {
    TestEngine engine;
    const std::string window = "setwindow 0,0,10,4,26,26,0,2,0,0,1,#999999,0,0,639,479\n";
    ASSERT_FALSE(run_game(engine, window + "lsp 1,\":s/8,8,0;#ffffffＡ\",0,0", "spfont \"x\",8,8,0,0,0,1\n").error);
    const Surface& s = engine.state().screen.sprites.slots[1].surface;
    ASSERT_EQ(cell_width(s), 9);
    // Column 8 lies past the character; the shadow of column 7 lands there.
    EXPECT_LT(mask_at(s, 8, 3), 255);
    EXPECT_EQ(rgb_at(s, 8, 3), 0u);
}

TEST_F(StringSprites, LayoutSkipsBlanksAndKeepsALastSingleByte) {
    // "ABC": "AB" is one unit at 0, the odd "C" a unit of its own at 26.
    TestEngine odd;
    ASSERT_FALSE(run_game(odd, std::string(PlainWindow) + "lsp 1,\":s#ffffffABC\",0,0").error);
    const Surface& s = odd.state().screen.sprites.slots[1].surface;
    ASSERT_EQ(cell_width(s), 39);
    EXPECT_EQ(mask_at(s, 1, 1), 0);
    EXPECT_EQ(mask_at(s, 14, 1), 0);
    EXPECT_EQ(mask_at(s, 27, 1), 0);
    EXPECT_EQ(mask_at(s, 38, 1), 255);
    // A leading blank takes room but no place: "AB" starts at 0.
    TestEngine blank;
    ASSERT_FALSE(run_game(blank, std::string(PlainWindow) + "lsp 1,\":s#ffffff AB\",0,0").error);
    const Surface& b = blank.state().screen.sprites.slots[1].surface;
    ASSERT_EQ(cell_width(b), 39);
    EXPECT_EQ(mask_at(b, 1, 1), 0);
    EXPECT_EQ(mask_at(b, 27, 1), 255);
}

TEST_F(StringSprites, TextFromAStringVariable) {
    TestEngine engine;
    ASSERT_FALSE(run_game(engine, std::string(PlainWindow) + "mov $3,\"ＡＢＣ\"\nlsp 1,\":s#ffffff$3\",0,0").error);
    EXPECT_EQ(cell_width(engine.state().screen.sprites.slots[1].surface), 78);
}

TEST_F(StringSprites, AFadedStringSpriteMatchesThePlainAlphaBlend) {
    TestEngine engine;
    ASSERT_FALSE(run_game(engine, std::string(PlainWindow) + "lsp 1,\":s#ff8000#2040c0ＡＢ\",0,0").error);
    Surface& sprite = engine.state().screen.sprites.slots[1].surface;
    for (int32_t alpha : {0, 1, 128, 200, 254})
        for (int32_t cell : {0, 1}) {
            sprite.alpha = alpha;
            sprite.cell = cell;
            // Plain style: the coverage is whole, so the colour half is the
            // same picture with or without premultiplication.
            Surface plain = sprite;
            plain.premultiplied = false;
            Surface faded = solid(60, 30, 0xC0E0FF), expected = solid(60, 30, 0xC0E0FF);
            blit_sprite_picture(engine.state(), sprite, faded, nullptr, 2, 1);
            blit_surface(engine.state(), plain, expected, nullptr, 2, 1);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 60; ++x)
                    ASSERT_EQ(rgb_at(faded, x, y), rgb_at(expected, x, y)) << alpha << " at " << x << "," << y;
        }
}

TEST_F(StringSprites, EmptyTextGivesNoPictureAndNoError) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, std::string(PlainWindow) + "lsp 1,\":s#ffffff\",0,0\nprint 1");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_FALSE(surface_has_image(engine.state().screen.sprites.slots[1].surface));
}

}  // namespace
}  // namespace kaleid::test
