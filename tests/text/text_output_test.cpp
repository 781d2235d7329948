#include <gtest/gtest.h>

#include "graphics/scene.h"

#include <string>
#include <vector>

#include "graphics/blend.h"
#include "graphics/surface.h"
#include "platform/fonts.h"
#include "support/game_script.h"
#include "text/text_layer.h"
#include "text/text_output.h"
#include "text/text_window.h"

namespace kaleid::test {
namespace {

// Cells of 4 × 4 at (0, 0), no background, instant typing, no bold or shadow
// unless a test asks: every pixel can be worked out by hand.
const char* const SmallWindow = "setwindow 0,0,3,4,4,4,0,0,0,0,0,#ffffff,0,0,639,479\n";

class TextOutputTest : public ::testing::Test {
protected:
    void SetUp() override { set_glyph_source_for_tests(&synthetic_); }
    void TearDown() override { set_glyph_source_for_tests(nullptr); }

    TestEngine::Outcome run(const std::string& statements, const std::string& define = "") {
        return run_game(engine_, statements, define);
    }
    TextWindow& window() { return engine_.state().text_window; }
    TextOutputState& output() { return engine_.state().text_output; }
    uint8_t coverage(int32_t x, int32_t y) {
        return window().coverage[static_cast<size_t>(y) * window().layer.width + x];
    }
    const uint8_t* display(int32_t x, int32_t y) { return surface_pixel(engine_.state().screen.display, x, y); }

    SyntheticGlyphSource synthetic_;
    TestEngine engine_{BackendOptions{-1, true, "", ""}};
};

TEST(TextReduction, KernelWeighsEachBlockByOneTwoOneOverSixteen) {
    // A 6 × 3 box: the left block full, the right block with only its centre set.
    std::vector<uint8_t> box(18, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) box[y * 6 + x] = 255;
    box[1 * 6 + 4] = 255;
    uint8_t cell[2] = {};
    reduce_coverage(box.data(), 6, cell, 2, 1);
    EXPECT_EQ(cell[0], 255);
    EXPECT_EQ(cell[1], (4 * 255) >> 4);
}

TEST_F(TextOutputTest, SyntheticCellsReduceAndBlendExactly) {
    ASSERT_FALSE(run(SmallWindow + std::string("#ff8000あ\n")).error);
    // The synthetic box is 12 × 12 filled inset by one: the corner block sees
    // weights 4 + 2 + 2 + 1, an edge block 12 of 16, the inside all 16.
    EXPECT_EQ(coverage(0, 0), (9 * 255) >> 4);
    EXPECT_EQ(coverage(1, 0), (12 * 255) >> 4);
    EXPECT_EQ(coverage(1, 1), 255);
    EXPECT_EQ(coverage(4, 1), 0);
    const BlendTable& t = blend_table();
    uint8_t c = coverage(1, 0);
    const uint8_t* p = display(1, 0);  // over black: the colour times the coverage
    EXPECT_EQ(p[2], t.t[255][c]);
    EXPECT_EQ(p[1], t.t[0x80][c]);
    EXPECT_EQ(p[0], 0);
    const uint8_t* layer = surface_pixel(window().layer, 1, 0);
    EXPECT_EQ(layer[1], t.t[0x80][c]);
}

struct KinsokuCase {
    const char* text;
    int32_t lines;
    const char* page;  // UTF-8
    int32_t column, line;
};

TEST_F(TextOutputTest, KinsokuTable) {
    const std::vector<KinsokuCase> cases = {
        // An opening bracket is not left at a line end: it goes down with the next character.
        {"あい「う", 4, "あい\n「う\n", 0, 2},
        // A closing mark pulls the character before it along.
        {"あいう。", 4, "あい\nう。\n", 0, 2},
        // Two single-byte characters share a cell.
        {"あABCDEFGH", 4, "あABCD\nEFGH\n", 0, 2},
        // An exactly full last line is no overflow; the next page starts clean.
        {"あいうえおか\\", 2, "", 0, 0},
    };
    for (const KinsokuCase& c : cases) {
        TestEngine engine{BackendOptions{-1, true, "", ""}};
        std::string window = "setwindow 0,0,3," + std::to_string(c.lines) + ",4,4,0,0,0,0,0,#ffffff,0,0,639,479\n";
        TestEngine::Outcome outcome = run_game(engine, window + c.text + "\n");
        ASSERT_FALSE(outcome.error) << c.text << ": " << outcome.text;
        EXPECT_EQ(to_utf8(engine.state().text_output.page_text), c.page) << c.text;
        EXPECT_EQ(engine.state().text_window.column, c.column) << c.text;
        EXPECT_EQ(engine.state().text_window.line, c.line) << c.text;
    }
    expect_errors({
        {"setwindow 0,0,3,2,4,4,0,0,0,0,0,#ffffff,0,0,639,479\nあいうえおかき\n", "エラー",
         "文字が枠をはみ出してしまいました。"},
    });
}

TEST_F(TextOutputTest, ColoursFromTextAndTable) {
    ASSERT_FALSE(run(SmallWindow + std::string("setcolor 3,#00ff00\n#ff0000あ#ffffffい&3う&999え\n")).error);
    auto rgb = [&](int x) {
        const uint8_t* p = display(x, 1);
        return (p[2] << 16) | (p[1] << 8) | p[0];
    };
    EXPECT_EQ(rgb(1), 0xFF0000);
    EXPECT_EQ(rgb(5), 0xFFFFFF);
    EXPECT_EQ(rgb(9), 0x00FF00);
    // Outside the table the colour stays.
    const uint8_t* p = display(1, 5);
    EXPECT_EQ((p[2] << 16) | (p[1] << 8) | p[0], 0x00FF00);
}

TEST_F(TextOutputTest, LinksRecordThePenAtBothEnds) {
    ASSERT_FALSE(run(SmallWindow + std::string("あ<1いう>>え\n")).error);
    ASSERT_EQ(output().link_count, 1);
    EXPECT_EQ(output().links[0].id, 1);
    EXPECT_EQ(output().links[0].left, 4);
    EXPECT_EQ(output().links[0].top, 0);
    EXPECT_EQ(output().links[0].right, 0);  // the line broke after う: the pen is at the next line's start
    // Link colour while the link is open.
    const uint8_t* p = display(5, 1);
    EXPECT_EQ(p[0], 64);
}

TEST_F(TextOutputTest, ControlsOfSpeedWaitsAndContinuation) {
    ASSERT_FALSE(run(SmallWindow + std::string("!s50あ!d100い!w10!sd/\nう\n")).error);
    EXPECT_EQ(window().text_speed, -1);
    EXPECT_EQ(to_utf8(output().page_text), "あいう\n");
    ASSERT_FALSE(run(SmallWindow + std::string("あ_。い@う\\え\n"), "clickstr \"。\",0\n").error);
    // The page wait started a new page; its text is only the last line.
    EXPECT_EQ(to_utf8(output().page_text), "え\n");
    expect_errors({
        {"setwindow 0,0,3,4,4,4,0,0,0,0,0,#ffffff,0,0,639,479\nあ/い\n", "エラー",
         "表示文中の、/の次は改行文字でなければなりません。"},
        {"setwindow 0,0,3,4,4,4,0,0,0,0,0,#ffffff,0,0,639,479\ntextmode 0\nあ\n", "エラー！",
         "textmodeが非表示設定なのに"},
        {"setwindow 600,0,3,4,40,40,0,0,0,0,0,#ffffff,0,0,639,479\nあ\n", "エラー！",
         "文字がウィンドウからはみ出ました"},
        {"setcolor 256,#000000\n", "エラー", "setcolorの番号は0-255です"},
    });
}

TEST_F(TextOutputTest, RubyStandsAboveItsBaseAndIsLoggedUnchanged) {
    // Cells 8 × 8, lines 12 apart: 4 rows above each line for ruby of 4 × 4.
    ASSERT_FALSE(run("setwindow 0,0,10,4,8,8,0,4,0,0,0,#ffffff,0,0,639,479\nrubyon\n(あい/かんじ)(字/かんじ)う\n").error);
    EXPECT_EQ(to_utf8(output().page_text), "(あい/かんじ)(字/かんじ)う\n");
    // Base of two: 16 wide, ruby 12: no centring; steps of 32 / 7 = 4.
    EXPECT_GT(coverage(0 + 1, 4 + 2), 0);  // the base's first cell starts at y = 4
    for (int x : {1, 5, 9}) EXPECT_GT(coverage(x, 1), 0) << x;
    // One base character under three of ruby: centred by (12 - 8) / 2 = 2.
    EXPECT_EQ(coverage(16 + 1, 4 + 3), 0);
    EXPECT_GT(coverage(16 + 3, 4 + 3), 0);
    // The ruby over it starts at the group's pen; the next character follows the centred base.
    EXPECT_GT(coverage(16 + 1, 1), 0);
    EXPECT_GT(coverage(28 + 2, 4 + 3), 0);
}

TEST_F(TextOutputTest, ShadowsAndTheRecomposedWindowMatchTheDisplay) {
    struct Case {
        const char* shade;
        const char* window;  // the window's colour: white leaves the picture, others tint it
    } cases[] = {{"", "#ffffff"}, {"shadedistance 2,2\n", "#ffffff"}, {"", "#c08040"}, {"", "#ff0080"},
                 {"shadedistance 3,1\n", "#406080"}};
    for (const Case& c : cases) {
        TestEngine engine{BackendOptions{-1, true, "", ""}};
        const std::string window = std::string("setwindow 8,8,5,4,4,4,2,2,0,1,1,") + c.window + ",0,0,639,479\n";
        ASSERT_FALSE(run_game(engine, "bg #808080,1\n" + window + "end\n", c.shade).error);
        EngineState& state = engine.state();
        output_text(state, to_sjis("あいA"));
        const uint8_t* beside = surface_pixel(state.screen.display, 8 + 4, 8 + 1);
        const uint8_t* below = surface_pixel(state.screen.display, 8 + 1 + 2, 8 + 3 + 2);
        if (std::string(c.shade) == "shadedistance 2,2\n") {
            EXPECT_LT(below[0], 0x80);
        } else if (!*c.shade) {
            EXPECT_LT(beside[0], 0x80);
        }
        // Away from the text the window multiplies the grey picture by its colour.
        const uint32_t colour = static_cast<uint32_t>(std::stoul(c.window + 1, nullptr, 16));
        const uint8_t* plain = surface_pixel(state.screen.display, 600, 400);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(plain[k], blend_table().t[(colour >> (8 * k)) & 0xFF][0x80]) << c.window << " byte " << k;
        // Recomposing the scene draws the same pixels from the layers.
        refresh(state, nullptr);
        EXPECT_EQ(state.screen.compose.pixels, state.screen.display.pixels) << c.shade << c.window;
    }
}

TEST(TextRealFont, CharactersCoverTheirCellsOnly) {
    if (font_family_for("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e").empty()) GTEST_SKIP();
    TestEngine engine{BackendOptions{-1, true, "", ""}};
    ASSERT_FALSE(run_game(engine, "setwindow 10,10,5,2,24,24,6,6,0,1,0,#ffffff,0,0,639,479\nend\n").error);
    EngineState& state = engine.state();
    output_text(state, to_sjis("漢字あ"));
    const TextWindow& w = state.text_window;
    for (int cell = 0; cell < 3; ++cell) {
        int covered = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) covered += w.coverage[(10 + y) * 640 + 10 + cell * 30 + x] > 0;
        EXPECT_GT(covered, 24 * 24 / 10) << cell;
        EXPECT_LT(covered, 24 * 24) << cell;
        for (int y = 0; y < 24; ++y)
            for (int x = 24; x < 30; ++x) EXPECT_EQ(w.coverage[(10 + y) * 640 + 10 + cell * 30 + x], 0);
    }
}

TEST_F(TextOutputTest, WindowCommandsSetTheRecord) {
    ASSERT_FALSE(run("setwindow 0,0,10,4,24,24,0,2,0,1,1,#999999,0,0,639,119\nerasetextwindow 2\ntateyoko 1\n"
                     "locate 2,1\nindent 3\nrubyon 10,12,\"abc\"\nsetfont \"xyz\"\n")
                     .error);
    EXPECT_EQ(window().pitch_x, 24);
    EXPECT_EQ(window().pitch_y, 26);
    EXPECT_FALSE(window().window_shown);
    EXPECT_EQ(window().window_bottom, 119);
    EXPECT_EQ(window().erase_mode, 1);
    EXPECT_TRUE(window().erase_keeps_for_pictures);
    EXPECT_EQ(window().vertical_setting, 1);
    EXPECT_TRUE(window().vertical);
    EXPECT_EQ(window().column, 2);
    EXPECT_EQ(window().indent, 3);
    EXPECT_EQ(window().setup.ruby_height, 12);
    EXPECT_EQ(window().ruby_font_face, "abc");
    EXPECT_EQ(window().setup.default_font_face, "xyz");
    EXPECT_NE(window().font_face, "xyz");  // from the next page on
}

TEST(TextFields, FixedFieldsAreCutOnACharacterBoundary) {
    std::string face(254, 'a');
    face += "\x82\xa0";  // a two-byte character across the limit
    EXPECT_EQ(bounded_copy(face), std::string(254, 'a'));
    EXPECT_EQ(bounded_copy("ab"), "ab");
}

}  // namespace
}  // namespace kaleid::test
