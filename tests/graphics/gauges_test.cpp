// Bars and numbers: what they draw, where, and that every refresh keeps them.
#include "graphics/gauges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "support/game_script.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

class Gauges : public ::testing::Test {
protected:
    SyntheticGlyphSource synthetic;
    TestEngine engine;
    EngineState& state = engine.state();
    void SetUp() override { set_glyph_source_for_tests(&synthetic); }
    void TearDown() override { set_glyph_source_for_tests(nullptr); }
    void run(const std::string& statements) {
        TestEngine::Outcome outcome = run_game(engine, statements);
        ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    }
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
};

TEST_F(Gauges, BarFillsItsShareOfTheWidth) {
    run("bar 0,50,10,10,200,8,100,#ff0000\nprint 1");
    EXPECT_EQ(shown(10, 10), 0xFF0000u);
    EXPECT_EQ(shown(109, 17), 0xFF0000u);
    EXPECT_EQ(shown(110, 10), 0u);
    EXPECT_EQ(shown(10, 18), 0u);
    EXPECT_EQ(shown(9, 10), 0u);
    const Bar& bar = state.gauges.bars[0];
    EXPECT_EQ(bar.colour, 0x0000FF);  // kept as a COLORREF
    EXPECT_EQ(bar.maximum, 100);
}

TEST(GaugeBars, FilledWidths) {
    struct Case {
        int32_t width, value, maximum;
        int64_t filled;
    };
    const std::vector<Case> cases = {
        {200, 50, 100, 100}, {200, 0, 100, 0}, {10, 1, 100, 0}, {200, 50, 0, 0},
        // width × value is more than 32 bits holds.
        {2000000000, 2000000000, 2000000000, 2000000000}, {100000, 100000, 1000000, 10000},
    };
    for (const Case& c : cases) {
        Bar bar;
        bar.width = c.width;
        bar.value = c.value;
        bar.maximum = c.maximum;
        EXPECT_EQ(bar_filled_width(bar), c.filled) << c.width << " " << c.value << " " << c.maximum;
    }
}

TEST_F(Gauges, ABarTooLargeForThirtyTwoBitsStillFillsToTheEdge) {
    run("bar 5,100000,0,0,100000,4,1000000,#00ff00\nprint 1");
    EXPECT_EQ(shown(639, 3), 0x00FF00u);
    EXPECT_EQ(shown(0, 4), 0u);
}

TEST_F(Gauges, KeptAcrossEveryRefreshUntilCleared) {
    run("bar 1,1,0,0,10,10,1,#ff0000\nprnum 2,5,100,100,4,6,#00ff00\nprint 1\nbg #0000ff,1");
    EXPECT_EQ(shown(0, 0), 0xFF0000u);
    EXPECT_EQ(shown(109, 102), 0x00FF00u);
    EXPECT_EQ(shown(20, 20), 0x0000FFu);
    run("bar 1,1,0,0,10,10,1,#ff0000\nprnum 2,5,100,100,4,6,#00ff00\nprint 1\nbarclear\nprnumclear\nbg #0000ff,1");
    EXPECT_EQ(shown(0, 0), 0x0000FFu);
    EXPECT_EQ(shown(109, 102), 0x0000FFu);
}

TEST_F(Gauges, NumbersAreThreeRightAlignedDigits) {
    // The synthetic font fills each character's half of the box inset by a
    // pixel; at three times the size a digit 4 wide and 6 high covers its
    // inner output pixels whole.
    run("prnum 0,7,100,100,4,6,#00ff00\nprnum 1,1234,100,200,4,6,#00ff00\nprnum 2,-5,100,300,4,6,#00ff00\nprint 1");
    EXPECT_EQ(shown(101, 101), 0u);  // two blanks
    EXPECT_EQ(shown(105, 101), 0u);
    EXPECT_EQ(shown(109, 101), 0x00FF00u);
    EXPECT_EQ(shown(109, 104), 0x00FF00u);
    EXPECT_EQ(shown(112, 101), 0u);
    // Four digits run past the three marked: the composition, which reaches a
    // pixel beyond the dirty area, has the fourth one begun.
    EXPECT_EQ(shown(101, 201), 0x00FF00u);
    EXPECT_EQ(rgb_at(state.screen.compose, 113, 201), 0x00FF00u);
    EXPECT_EQ(shown(105, 301), 0x00FF00u);  // " -5"
    EXPECT_EQ(shown(101, 301), 0u);
}

TEST_F(Gauges, NumberEdgesBlendByTheWeightedCoverage) {
    // Output column 0 of a digit sees glyph columns 0…2, of which 1 and 2 are
    // covered: k = (2 + 1) × (1 + 2 + 1) × 255 / 16 over the full rows.
    run("bg #ffffff,1\nprnum 0,888,0,0,4,6,#000000\nprint 1");
    const uint32_t k = (2 + 1) * 4 * 255 / 16;
    const uint32_t v = 255 * (255 - k) / 255;
    EXPECT_EQ(shown(0, 2), v * 0x010101u);
    EXPECT_EQ(shown(1, 2), 0u);
}

TEST_F(Gauges, HugeAndDegenerateGaugesDrawNothingAndAreSafe) {
    run("bg #102030,1\nprnum 0,5,0,0,100000,100000,#ffffff\nprnum 1,5,0,0,0,10,#ffffff\n"
        "prnum 2,5,-2147483647,2147483647,2147483647,2147483647,#ffffff\n"
        "bar 0,-5,0,0,100,10,10,#ffffff\nbar 1,5,2147483647,2147483647,2147483647,2147483647,1,#ffffff\n"
        "bar 2,2147483647,-2147483647,0,2147483647,5,-1,#ffffff\nprint 1");
    EXPECT_EQ(shown(0, 0), 0x102030u);
    EXPECT_EQ(shown(50, 5), 0x102030u);
    EXPECT_EQ(shown(639, 479), 0x102030u);
}

TEST(GaugeCommands, IndicesOutsideTheTableAreErrors) {
    expect_errors({
        {"bar 100,1,0,0,1,1,1,#ffffff", "エラー", "bar"},
        {"bar -1,1,0,0,1,1,1,#ffffff", "エラー", "bar"},
        {"prnum 100,1,0,0,1,1,#ffffff", "エラー", "prnum"},
        {"bar 0,1,0,0,1,1,1,#fffff", "構文エラー", "カラー指定"},
        {"prnum 0,1,0,0,1,1,ffffff", "構文エラー", "カラー指定"},
    });
}

}  // namespace
}  // namespace kaleid::test
