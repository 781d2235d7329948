// The plain blit: every mode, alpha and premultiplied case with exact bytes,
// cells, clipping, and the two ways of blending agreeing byte for byte.
#include "graphics/blit.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics/surface.h"
#include "shell/engine_state.h"
#include "support/surfaces.h"

namespace kaleid {
namespace {

using test::picture;
using test::rgb_at;
using test::solid;

// Draws small hand-made pictures into small destinations and compares single pixels with blend
// rules written out in the tests. T is the floored channel weight, per_channel applies a rule to
// red, green and blue, and the blit helper fixes the Table method and a 640 by 480 screen unless a
// test passes another. Later tests need no such rules: one runs Table and Arithmetic on equal
// copies, and another compares blit_surface_over with a copy followed by blit_surface. Surfaces
// carry their mode, alpha and cell from one draw to the next, so the order of assignments within a
// test matters.
uint32_t T(uint32_t i, uint32_t j) {
    return i * j / 255;
}

// Applies a per-channel rule to two colours.
template <class F>
uint32_t per_channel(uint32_t s, uint32_t d, F f) {
    // The loop goes from the low byte, blue, up to red. Results are shifted in without a mask, so
    // a rule must return at most 255 or it would spill into the next channel.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= f((s >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
    return out;
}

// The source is not const because drawing can write a corrected cell number back into it. A null
// clip leaves only the screen and the destination as bounds.
void blit(Surface& src, Surface& dst, int32_t x, int32_t y, const ClipRect* clip = nullptr,
          int32_t screen_w = 640, int32_t screen_h = 480) {
    blit_surface_sized(screen_w, screen_h, src, dst, clip, x, y, BlendMethod::Table);
}

TEST(Blit, CopyWithAndWithoutGlobalAlpha) {
    const uint32_t s = 0x20C0FF, d = 0x806040;
    Surface src = solid(2, 2, s);
    Surface dst = solid(4, 4, d);
    blit(src, dst, 1, 1);
    EXPECT_EQ(rgb_at(dst, 1, 1), s);
    EXPECT_EQ(rgb_at(dst, 2, 2), s);
    // A 2 by 2 picture at 1,1 covers columns and rows 1 and 2, so both outer corners stay as they
    // were.
    EXPECT_EQ(rgb_at(dst, 0, 0), d);
    EXPECT_EQ(rgb_at(dst, 3, 3), d);

    dst = solid(4, 4, d);
    src.alpha = 100;
    blit(src, dst, 0, 0);
    // The weights 100 and 155 add up to 255. For red, 32 * 100 / 255 = 12 and 128 * 155 / 255 =
    // 77, which gives 89.
    EXPECT_EQ(rgb_at(dst, 0, 0),
              per_channel(s, d, [](uint32_t a, uint32_t b) { return T(a, 100) + T(b, 155); }));
    EXPECT_EQ(rgb_at(dst, 2, 0), d);
}

TEST(Blit, KeyModesSkipTheirKeyColour) {
    // Top row: key candidates at both corners; the colorkey is the middle colour.
    const uint32_t A = 0x112233, B = 0x445566, C = 0x778899, D = 0x0000FF;
    // A and B each occur twice, at a top corner and in the bottom row. The second occurrence shows
    // that the key is a colour to skip wherever it appears, not just the corner pixel.
    const std::vector<uint32_t> pixels = {A, C, B, D, A, B};
    struct Case {
        TransparencyMode mode;
        uint32_t key;
    } cases[] = {{TransparencyMode::LeftUp, A},
                 {TransparencyMode::RightUp, B},
                 {TransparencyMode::ColorKey, C}};
    for (const Case& c : cases) {
        Surface src = picture(3, 2, pixels);
        src.mode = c.mode;
        // The colorkey is set in all three cases, so the two corner modes also show that they
        // ignore it: C must still be drawn there.
        src.key_red = 0x77, src.key_green = 0x88, src.key_blue = 0x99;
        for (int32_t alpha : {-1, 200}) {
            src.alpha = alpha;
            Surface dst = solid(3, 2, 0xFFFFFF);
            blit(src, dst, 0, 0);
            for (int32_t i = 0; i < 6; ++i) {
                uint32_t s = pixels[static_cast<size_t>(i)], got = rgb_at(dst, i % 3, i / 3);
                // Keying compares the source colour before fading, so with alpha 200 a key pixel
                // still leaves the white background exact.
                uint32_t drawn =
                    alpha < 0 ? s : per_channel(s, 0xFFFFFF, [](uint32_t a, uint32_t b) {
                        return T(a, 200) + T(b, 55);
                    });
                EXPECT_EQ(got, s == c.key ? 0xFFFFFFu : drawn)
                    << static_cast<int>(c.mode) << " pixel " << i;
            }
        }
    }
}

// The four alpha-mode rules, each with a mask value between the extremes.
TEST(Blit, AlphaModeRules) {
    struct Case {
        int32_t alpha;
        bool premultiplied;
        uint32_t (*rule)(uint32_t s, uint32_t d, uint32_t m, uint32_t a);
    } cases[] = {
        {-1, false,
         [](uint32_t s, uint32_t d, uint32_t m, uint32_t) { return T(s, 255 - m) + T(d, m); }},
        {-1, true,
         [](uint32_t s, uint32_t d, uint32_t m, uint32_t) { return std::min(255u, s + T(d, m)); }},
        {90, false,
         [](uint32_t s, uint32_t d, uint32_t m, uint32_t a) {
             // The mask weighs the destination, so 0 is opaque. With m = 70 and a = 90 the source
             // weight is 185 * 90 / 255 = 65 and the destination keeps 190.
             uint32_t o = T(255 - m, a);
             return T(s, o) + T(d, 255 - o);
         }},
        {90, true,
         [](uint32_t s, uint32_t d, uint32_t m, uint32_t a) {
             // Here the global alpha fades only the source. With m = 0 the destination contributes
             // nothing even at alpha 90, unlike the rule above, where it would keep a weight of
             // 165.
             return std::min(255u, T(d, m) + T(s, a));
         }},
    };
    const uint32_t s = 0xF0A010, d = 0x30C0FF;
    for (const Case& c : cases)
        for (uint32_t m : {0u, 70u, 255u}) {
            // One colour pixel is followed by its mask as a grey pixel. The destination is two
            // wide, so drawing the mask half would show.
            Surface src = picture(2, 1, {s, m * 0x010101});
            src.mode = TransparencyMode::Alpha;
            src.alpha = c.alpha;
            src.premultiplied = c.premultiplied;
            Surface dst = solid(2, 1, d);
            blit(src, dst, 0, 0);
            uint32_t expected =
                per_channel(s, d, [&](uint32_t a, uint32_t b) { return c.rule(a, b, m, 90); });
            EXPECT_EQ(rgb_at(dst, 0, 0), expected)
                << c.alpha << " " << c.premultiplied << " m=" << m;
            EXPECT_EQ(rgb_at(dst, 1, 0), d) << "only the colour half is drawn";
        }
}

TEST(Blit, MaskExtremesCopyOrLeaveExactly) {
    // The first two pixels are colours and the last two their masks: 0 takes the source unchanged
    // and 255 leaves the destination unchanged, with no rounding loss at either end.
    Surface src = picture(4, 1, {0x123456, 0xFEDCBA, 0x000000, 0xFFFFFF});
    src.mode = TransparencyMode::Alpha;
    Surface dst = solid(2, 1, 0x89ABCD);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x123456u);
    EXPECT_EQ(rgb_at(dst, 1, 0), 0x89ABCDu);
}

// The mask is read from the blue byte of the mask pixel only.
TEST(Blit, MaskIsTheBlueByte) {
    // Red and green of the mask are 255 and blue is 0, so reading either of the other channels
    // would leave the destination black.
    Surface src = picture(2, 1, {0xFFFFFF, 0xFFFF00});
    src.mode = TransparencyMode::Alpha;
    Surface dst = solid(1, 1, 0x000000);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0xFFFFFFu);
}

TEST(Blit, EightBitPicturesDrawThroughTheirPalette) {
    Surface src;
    ASSERT_TRUE(dib_create(src, 3, 1, 8));
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        // Palette entries are four bytes apart, with blue first, then green and red.
        src.palette[i * 4] = colours[i] & 0xFF;
        src.palette[i * 4 + 1] = (colours[i] >> 8) & 0xFF;
        src.palette[i * 4 + 2] = colours[i] >> 16;
        surface_pixel(src, i, 0)[0] = static_cast<uint8_t>(i);
    }
    Surface dst = solid(3, 1, 0x555555);
    blit(src, dst, 0, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rgb_at(dst, i, 0), colours[i]);

    // Keys of 8-bit pictures are indices: index 1 by colorkey, index 0 by leftup.
    src.mode = TransparencyMode::ColorKey;
    src.key_index = 1;
    dst = solid(3, 1, 0x555555);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), colours[0]);
    EXPECT_EQ(rgb_at(dst, 1, 0), 0x555555u);
    // The top left pixel has index 0, so that index becomes the key. For index 2 the blend is 255
    // * 51 / 255 + 85 * 204 / 255 = 51 + 68 = 119 in red and 68 in the other channels.
    src.mode = TransparencyMode::LeftUp;
    src.alpha = 51;
    dst = solid(3, 1, 0x555555);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x555555u);
    EXPECT_EQ(rgb_at(dst, 2, 0), per_channel(colours[2], 0x555555, [](uint32_t a, uint32_t b) {
                  return T(a, 51) + T(b, 204);
              }));

    src.mode = TransparencyMode::Alpha;
    dst = solid(3, 1, 0x555555);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x555555u) << "an 8-bit picture in mode alpha draws nothing";
}

TEST(Blit, AlphaCellTakesItsColourAndMaskColumns) {
    // 3 cells of 96: each a 48-pixel colour half and a 48-pixel mask half.
    std::vector<uint32_t> pixels(288);
    // A colour pixel's value is its own column number, so the result tells exactly which source
    // column was read.
    for (uint32_t x = 0; x < 288; ++x) pixels[x] = (x % 96) < 48 ? x : 0x000000;  // masks opaque
    Surface src = picture(288, 1, pixels);
    src.mode = TransparencyMode::Alpha;
    src.cells = 3;
    src.cell = 2;
    EXPECT_EQ(cell_width(src), 48);
    Surface dst = solid(60, 1, 0xABCDEF);
    blit(src, dst, 0, 0);
    // Cell 2 starts at column 2 * 96 = 192. Drawing stops after its 48 colour pixels, although the
    // destination has room for 60.
    for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(rgb_at(dst, x, 0), 192u + x);
    EXPECT_EQ(rgb_at(dst, 48, 0), 0xABCDEFu);
}

TEST(Blit, CellOutsideTheCellsIsBroughtBackAndStored) {
    Surface src = picture(4, 1, {1, 2, 3, 4});
    src.cells = 2;
    src.cell = 5;
    Surface dst = solid(2, 1, 0);
    blit(src, dst, 0, 0);
    // Cell 5 of two becomes the last one, 1, whose first pixel is column 2 with the value 3.
    EXPECT_EQ(src.cell, 1);
    EXPECT_EQ(rgb_at(dst, 0, 0), 3u);
    src.cell = -3;
    blit(src, dst, 0, 0);
    // Going to 0 shows that a negative number stops at the first cell rather than wrapping round
    // to the last.
    EXPECT_EQ(src.cell, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 1u);
}

TEST(Blit, NegativePositionIsClippedNotShifted) {
    std::vector<uint32_t> pixels(16);
    // Values start at 1 so that 0 can only mean an untouched destination pixel.
    for (uint32_t i = 0; i < 16; ++i) pixels[i] = i + 1;
    Surface src = picture(4, 4, pixels);
    Surface dst = solid(4, 4, 0);
    blit(src, dst, -2, -1);
    // With the picture at -2,-1, destination x,y shows source x + 2,y + 1. Column 2 and row 3
    // would need source column 4 and row 4, which do not exist.
    EXPECT_EQ(rgb_at(dst, 0, 0), pixels[1 * 4 + 2]);
    EXPECT_EQ(rgb_at(dst, 1, 2), pixels[3 * 4 + 3]);
    EXPECT_EQ(rgb_at(dst, 2, 0), 0u);
    EXPECT_EQ(rgb_at(dst, 0, 3), 0u);
}

TEST(Blit, ClipKeepsWithinScreenAndDestination) {
    Surface src = solid(8, 8, 0xFFFFFF);
    // A destination larger than the screen: the screen bounds the clip.
    Surface big = solid(8, 8, 0);
    blit(src, big, 0, 0, nullptr, 4, 4);
    EXPECT_EQ(rgb_at(big, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(big, 4, 0), 0u);
    EXPECT_EQ(rgb_at(big, 0, 4), 0u);
    // A clip reaching past a small destination stays inside it.
    Surface small = solid(3, 2, 0);
    ClipRect wide{-10, -10, 639, 479};
    blit(src, small, 0, 0, &wide);
    EXPECT_EQ(rgb_at(small, 2, 1), 0xFFFFFFu);
    // An explicit clip draws only inside it.
    Surface dst = solid(4, 4, 0);
    // Right and bottom edges are inclusive: 1,1 to 2,2 is four pixels.
    ClipRect inner{1, 1, 2, 2};
    blit(src, dst, 0, 0, &inner);
    EXPECT_EQ(rgb_at(dst, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(dst, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0u);
    EXPECT_EQ(rgb_at(dst, 3, 2), 0u);
}

TEST(Blit, BlitSurfaceClipsToTheScriptsScreen) {
    EngineState state;
    // Both surfaces are 3 by 3, so only the script's screen size can keep pixel 2,2 from being
    // drawn.
    state.script.screen_width = 2;
    state.script.screen_height = 2;
    Surface src = solid(3, 3, 0xFFFFFF);
    Surface dst = solid(3, 3, 0);
    blit_surface(state, src, dst, nullptr, 0, 0);
    EXPECT_EQ(rgb_at(dst, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(dst, 2, 2), 0u);
}

TEST(Blit, LeftUpKeysOnTheWholePicturesCorner) {
    const uint32_t R = 0xFF0000, G = 0x00FF00;
    // Cell 1 holds G then R, while the whole picture's corner is R. Keying on the cell's own
    // corner would reverse the result, skipping G and drawing R.
    Surface src = picture(4, 1, {R, G, G, R});
    src.mode = TransparencyMode::LeftUp;
    src.cells = 2;
    src.cell = 1;
    Surface dst = solid(2, 1, 0);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), G);
    EXPECT_EQ(rgb_at(dst, 1, 0), 0u);
}

TEST(Blit, AlphaOutsideItsRangeIsClamped) {
    Surface src = solid(1, 1, 0x804020);
    // 300 is taken as 255, where the source keeps its full weight and the destination gets none,
    // so the colour arrives exactly.
    src.alpha = 300;
    Surface dst = solid(1, 1, 0xFFFFFF);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x804020u);
    src.alpha = -7;
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x804020u) << "alpha below -1 counts as 0: nothing shows";
}

TEST(Blit, NothingToDrawDrawsNothing) {
    Surface empty;
    Surface dst = solid(2, 2, 0x123456);
    blit(empty, dst, 0, 0);
    Surface src = solid(2, 2, 0xFFFFFF);
    // Both positions put the picture wholly outside the 2 by 2 destination, one past its far
    // corner and one to its left.
    blit(src, dst, 5, 5);
    blit(src, dst, -5, 0);
    // A value that matches no mode must draw nothing rather than fall back to a copy.
    src.mode = static_cast<TransparencyMode>(9);
    blit(src, dst, 0, 0);
    EXPECT_EQ(rgb_at(dst, 0, 0), 0x123456u);
    EXPECT_EQ(rgb_at(dst, 1, 1), 0x123456u);
}

TEST(Blit, OntoItselfReadsTheOriginalPixels) {
    Surface s = picture(3, 1, {1, 2, 3});
    // Copying in place from left to right would read pixels already overwritten and give 1, 1, 1.
    // The last source pixel falls outside.
    blit(s, s, 1, 0);
    EXPECT_EQ(rgb_at(s, 0, 0), 1u);
    EXPECT_EQ(rgb_at(s, 1, 0), 1u);
    EXPECT_EQ(rgb_at(s, 2, 0), 2u);
}

TEST(Blit, TableAndArithmeticBlendsAgree) {
    std::mt19937 random(7);
    auto noise = [&](int32_t w, int32_t h) {
        std::vector<uint32_t> v(static_cast<size_t>(w * h));
        for (uint32_t& p : v) p = random() & 0xFFFFFF;
        return picture(w, h, v);
    };
    const TransparencyMode modes[] = {TransparencyMode::Alpha, TransparencyMode::Copy,
                                      TransparencyMode::LeftUp, TransparencyMode::RightUp,
                                      TransparencyMode::ColorKey};
    for (TransparencyMode mode : modes)
        for (int32_t alpha : {-1, 0, 77, 255})
            for (bool premultiplied : {false, true}) {
                // Two cells make each 19 pixels wide, an odd number that does not halve evenly
                // into colour and mask.
                Surface src = noise(38, 23);
                src.mode = mode;
                src.alpha = alpha;
                src.premultiplied = premultiplied;
                src.cells = 2;
                src.cell = 1;
                // The copy gives both methods the same starting pixels. Comparing whole buffers
                // then also catches a pixel that only one of them writes outside the picture.
                Surface a = noise(30, 30), b = a;
                blit_surface_sized(640, 480, src, a, nullptr, 3, -2, BlendMethod::Table);
                blit_surface_sized(640, 480, src, b, nullptr, 3, -2, BlendMethod::Arithmetic);
                ASSERT_EQ(a.pixels, b.pixels)
                    << static_cast<int>(mode) << " " << alpha << " " << premultiplied;
            }
}

// Over a copy: the clip's pixels of `under` as if copied onto the
// destination first, then the picture, whether the picture blends straight
// from `under` (alpha) or is drawn after a copy (any other mode), and with
// clips that reach past the picture or cut it.
TEST(Blit, OverACopyIsTheCopyThenTheBlit) {
    std::mt19937 random(4);
    auto noise = [&](Surface& s) {
        for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
    };
    EngineState state;
    state.script.screen_width = 64, state.script.screen_height = 48;
    // The local picture hides the helper of the same name for the rest of this test.
    Surface under, before, picture;
    create_surface(under, 64, 48);
    create_surface(before, 64, 48);
    create_surface(picture, 40, 20);  // 20 × 20 colour and mask halves
    noise(under), noise(before), noise(picture);
    // At 5,7 the alpha picture covers columns 5 to 24 and rows 7 to 26, the plain copy columns 5
    // to 44. The third clip cuts it to a corner, and the last misses it altogether, so only
    // `under` should show there.
    const ClipRect clips[] = {{0, 0, 63, 47}, {10, 8, 30, 20}, {0, 0, 12, 10}, {50, 40, 63, 47}};
    for (TransparencyMode mode : {TransparencyMode::Alpha, TransparencyMode::Copy})
        for (const ClipRect& clip : clips) {
            picture.mode = mode;
            // Both results start from the same noise, so a pixel changed outside the clip by
            // either route shows up as a difference.
            Surface want = before, got = before;
            copy_surface_area(under, want, clip, clip.left, clip.top);
            blit_surface(state, picture, want, &clip, 5, 7);
            blit_surface_over(state, picture, under, got, &clip, 5, 7);
            EXPECT_TRUE(got.pixels == want.pixels)
                << (mode == TransparencyMode::Alpha ? "alpha" : "copy") << ", clip " << clip.left << "," << clip.top
                << " – " << clip.right << "," << clip.bottom;
        }
}

}  // namespace
}  // namespace kaleid
