// The negative and the tinted monochrome filter: the formula, their order,
// and their place in every refresh.
#include "graphics/screen_filters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Checks the screen filters twice over: first by calling apply_screen_filters on bare surfaces,
// then by running game statements and reading the window buffer they leave. The expected colours
// come from a plain per-pixel formula kept here, in which products are divided by 255 and
// truncated, so 116 under a channel of 0x80 gives 116 × 128 / 255 = 58. Negative mode 1 acts
// before the monochrome step and mode 2 after it, and that order decides the colour whenever both
// are on. The script tests add that the filters outlast a print, cover partial redraws and leave
// bars alone.
uint32_t T(uint32_t i, uint32_t j) { return i * j / 255; }

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// The tint of a grey level, channel by channel.
uint32_t tinted(uint32_t grey, uint32_t tint) {
    // The tint is packed with red in the top byte. A tint of 0xFF8000 turns grey 116 into red 116,
    // green 58 and blue 0.
    return rgb(T(grey, tint >> 16 & 0xFF), T(grey, tint >> 8 & 0xFF), T(grey, tint & 0xFF));
}

TEST(ScreenFilters, FormulaAndOrder) {
    const uint32_t px = 0xC86432;  // r 200, g 100, b 50; grey (50 + 100 + 200) / 3 = 116
    struct Case {
        int32_t negative;
        bool mono;
        uint32_t tint;
        uint32_t expected;
    };
    // Each channel c of a negative is 255 − c, so 200, 100, 50 becomes 55, 155, 205. In the last
    // case grey 116 under red is 0x740000, and its negative is 0x8BFFFF; swapping the two steps
    // would give 0x8A0000 instead.
    const std::vector<Case> cases = {
        {0, false, 0, px},
        {1, false, 0, rgb(55, 155, 205)},
        {2, false, 0, rgb(55, 155, 205)},
        {7, false, 0, px},  // other modes do nothing
        {0, true, 0xFFFFFF, rgb(116, 116, 116)},
        {0, true, 0xFF8000, tinted(116, 0xFF8000)},
        // The negative's grey is (205 + 155 + 55) / 3 = 138, then tinted.
        {1, true, 0xFF0000, tinted(138, 0xFF0000)},
        // Tinted red, then negated: cyan-tinted.
        {2, true, 0xFF0000, 0xFFFFFF ^ tinted(116, 0xFF0000)},
    };
    for (const Case& c : cases) {
        ScreenFilters f;
        f.negative_mode = c.negative;
        f.monochrome_on = c.mono;
        f.monochrome_tint = {static_cast<int32_t>(c.tint >> 16 & 0xFF), static_cast<int32_t>(c.tint >> 8 & 0xFF),
                             static_cast<int32_t>(c.tint & 0xFF)};
        // The whole picture at once, and an area of it with the rest untouched.
        Surface whole = solid(7, 3, px), part = solid(7, 3, px);
        // The edges of the area are inclusive: 0 to 6 and 0 to 2 cover all 7 × 3 pixels.
        apply_screen_filters(f, whole, {0, 0, 6, 2});
        // Just the pixels (2, 1) and (3, 1) are inside, so the checks on the left, right and upper
        // neighbours catch an edge that is off by one.
        apply_screen_filters(f, part, {2, 1, 3, 1});
        EXPECT_EQ(rgb_at(whole, 0, 0), c.expected) << c.negative << " " << c.mono;
        EXPECT_EQ(rgb_at(whole, 6, 2), c.expected);
        EXPECT_EQ(rgb_at(part, 2, 1), c.expected);
        EXPECT_EQ(rgb_at(part, 3, 1), c.expected);
        EXPECT_EQ(rgb_at(part, 1, 1), px);
        EXPECT_EQ(rgb_at(part, 4, 1), px);
        EXPECT_EQ(rgb_at(part, 2, 0), px);
    }
}

// Out-of-range tints are kept within a byte rather than read outside the table.
TEST(ScreenFilters, TintsAreKeptWithinAByte) {
    ScreenFilters f;
    f.monochrome_on = true;
    // White has grey 255, so each output channel equals its tint after clamping: 1000 becomes 255
    // and -5 becomes 0.
    f.monochrome_tint = {1000, -5, 255};
    Surface s = solid(2, 2, 0xFFFFFF);
    apply_screen_filters(f, s, {0, 0, 1, 1});
    EXPECT_EQ(rgb_at(s, 0, 0), 0xFF00FFu);
}

// Every pixel of a noisy picture by the formula, in long rows (where the
// filter takes many pixels a step) and short ones, over whole pictures and areas.
TEST(ScreenFilters, EveryPixelFollowsTheFormula) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int32_t negative : {0, 1, 2})
        for (uint32_t tint : {0xFFFFFFu, 0xFFE0B0u, 0x01FE80u, 0x000000u}) {
            for (int32_t width : {5, 64, 203}) {
                Surface s;
                create_surface(s, width, 4);
                for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
                const Surface before = s;
                ScreenFilters f;
                f.negative_mode = negative;
                f.monochrome_on = true;
                f.monochrome_tint = {static_cast<int32_t>(tint >> 16), static_cast<int32_t>(tint >> 8 & 0xFF),
                                     static_cast<int32_t>(tint & 0xFF)};
                // Width 64 is filtered whole. The other widths start at column 1 and skip the
                // first and last rows, which leaves a border that must come through unchanged.
                const ClipRect area = width == 64 ? ClipRect{0, 0, width - 1, 3} : ClipRect{1, 1, width - 1, 2};
                apply_screen_filters(f, s, area);
                for (int32_t y = 0; y < 4; ++y)
                    for (int32_t x = 0; x < width; ++x) {
                        const uint32_t v = rgb_at(before, x, y);
                        uint32_t expected = v;
                        if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom) {
                            // Mode 1 alters the input of the grey sum, while mode 2 is left for
                            // the tinted result below. The xor with 0xFFFFFF is 255 − c on all
                            // three channels at once.
                            const uint32_t n = negative == 1 ? v ^ 0xFFFFFF : v;
                            const uint32_t grey = ((n & 0xFF) + (n >> 8 & 0xFF) + (n >> 16)) / 3;
                            expected = tinted(grey, tint);
                            if (negative == 2) expected ^= 0xFFFFFF;
                        }
                        ASSERT_EQ(rgb_at(s, x, y), expected)
                            << "nega " << negative << " tint " << tint << " width " << width << " at " << x << "," << y;
                    }
            }
        }
}

class Filters : public ::testing::Test {
protected:
    TestEngine engine;
    EngineState& state = engine.state();
    void run(const std::string& statements) {
        TestEngine::Outcome outcome = run_game(engine, statements);
        // A failed ASSERT leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    }
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
};

TEST_F(Filters, StayInForceAcrossSceneChangesUntilSwitchedOff) {
    engine.dir().write_bytes("p.bmp", write_solid_bmp24(20, 20, 0x00FF00));
    run("bg #c86432,1\nnega 1\nmonocro #ff0000\nprint 1\nmov %0,1\nlsp 3,\":c;p.bmp\",100,100\nprint 1");
    // This pixel lies outside the sprite, so the second print must leave it filtered exactly once.
    // A second pass over 0x8A0000 would take the negative's grey, (117 + 255 + 255) / 3 = 209, and
    // show 0xD10000.
    EXPECT_EQ(shown(0, 0), tinted(138, 0xFF0000));
    // The sprite, recomposed over its own area, is filtered too: grey 85 of its negative.
    EXPECT_EQ(shown(105, 105), tinted((255 + 0 + 255) / 3, 0xFF0000));
    EXPECT_EQ(state.filters.negative_mode, 1);
    EXPECT_TRUE(state.filters.monochrome_on);
    run("bg #c86432,1\nnega 2\nmonocro #ff0000\nprint 1\nmonocro off\nnega 0\nprint 1");
    // Monochrome discards the hue, so 0xC86432 can return only if the scene is composed again from
    // its unfiltered picture.
    EXPECT_EQ(shown(0, 0), 0xC86432u);
    EXPECT_FALSE(state.filters.monochrome_on);
}

TEST_F(Filters, FiltersLieUnderTheBars) {
    run("bg #ffffff,1\nnega 1\nbar 0,1,0,0,10,10,1,#00ff00\nprint 1");
    // The bar keeps its own green, which a negative would turn to 0xFF00FF, while the white
    // background beside it becomes black.
    EXPECT_EQ(shown(0, 0), 0x00FF00u);
    EXPECT_EQ(shown(20, 0), 0u);
}

TEST(FilterCommands, MonocroTakesAColourOrOff) {
    expect_errors({
        {"monocro red", "構文エラー", "monocro命令の次は#rrggbb"},
        {"monocro oof", "構文エラー", "monocro命令の次は#rrggbb"},
        {"monocro #12345", "構文エラー", "カラー指定"},
    });
    TestEngine engine;
    // A colour given as a quoted string is accepted like a bare one, and is stored red first.
    ASSERT_FALSE(run_game(engine, "monocro \"#102030\"").error);
    EXPECT_EQ(engine.state().filters.monochrome_tint, (std::array<int32_t, 3>{0x10, 0x20, 0x30}));
    ASSERT_FALSE(run_game(engine, "monocro #ffffff\nmonocro OFF").error);
    EXPECT_FALSE(engine.state().filters.monochrome_on);
}

}  // namespace
}  // namespace kaleid::test
