// Painting into the display picture: the draw commands, ofscpy, blt clipped at
// every edge, and the screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screen.h"
#include "support/bmp_reader.h"
#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/picture_game.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Runs short game scripts and reads back pixels from three pictures: the composed scene, the
// display that draw commands paint, and the window that the player sees. The fixture's displayed
// and composed read the first two, and shown reads the window. Draw commands change the display,
// draw carries it to the window, and print recomposes the dirty part of the scene over it. The
// table-driven tests build a new engine for each case, so no pixels carry over. The screenshot
// tests read the saved BMP back and compare it with the window or with computed averages.
class Drawing : public PictureGame {
protected:
    uint32_t displayed(int32_t x, int32_t y) { return rgb_at(state.screen.display, x, y); }
    uint32_t composed(int32_t x, int32_t y) { return rgb_at(state.screen.compose, x, y); }
};

// Each case starts from a green scene already shown in the window, so green afterwards means the
// fill never reached the window or was replaced by the background or the window's picture.
TEST(DrawingCommands, PaintTheDisplayAndShowItOnlyAtDraw) {
    struct Case {
        const char* statements;
        uint32_t window;  // at (5, 5) afterwards
    };
    const std::vector<Case> cases = {
        {"drawfill 255,0,128\ndraw", 0xFF0080},
        {"drawfill 511,256,257\ndraw", 0xFF0001},  // the low byte of each
        {"drawfill 1,2,3\ndrawclear\ndraw", 0x000000},
        {"drawfill 1,2,3\ndrawbg\ndraw", 0x00FF00},
        {"drawfill 1,2,3", 0x00FF00},  // not shown before draw
        {"drawfill 1,2,3\nofscpy\ndraw", 0x00FF00},  // the window's picture back
    };
    for (const Case& c : cases) {
        TestEngine engine;
        TestEngine::Outcome outcome = run_game(engine, std::string("bg #00ff00,1\n") + c.statements);
        ASSERT_FALSE(outcome.error) << c.statements << ": " << outcome.text;
        EngineState& state = engine.state();
        EXPECT_EQ(rgb_at(state.screen.window_buffer, 5, 5), c.window) << c.statements;
        // The scene is left alone.
        EXPECT_EQ(rgb_at(state.screen.compose, 5, 5), 0x00FF00u) << c.statements;
        // Drawing must not mark anything dirty, or the next print would recompose the scene over
        // the drawn picture.
        EXPECT_TRUE(dirty_empty(state.screen.dirty)) << c.statements;
    }
}

// The picture has three cells, so cell 7 clamps to 2 and alpha 999 to 255, and both stay in the
// slot. The position 100,50 serves this one drawing only: the slot keeps x 300 and stays hidden.
TEST_F(Drawing, DrawspStoresTheClampedCellAndAlphaAndDrawsWithoutTheScene) {
    write_three_cells();
    run("lsph 5,\":c/3,0,3;three.bmp\",300,300\ndrawclear\ndrawsp 5,7,999,100,50\ndraw");
    const SpriteSlot& slot = state.screen.sprites.slots[5];
    EXPECT_EQ(slot.surface.cell, 2);
    EXPECT_EQ(slot.surface.alpha, 255);
    EXPECT_EQ(slot.x, 300);
    EXPECT_FALSE(slot.visible);
    EXPECT_EQ(shown(100, 50), 0x0000FFu);
    // The cell is 10 pixels wide and high, so its last pixel is (109, 59) and columns 99 and 110
    // stay black.
    EXPECT_EQ(shown(109, 59), 0x0000FFu);
    EXPECT_EQ(shown(110, 50), 0u);
    EXPECT_EQ(shown(99, 50), 0u);
    EXPECT_EQ(composed(100, 50), 0u);
}

// Only the sprite's 10 × 10 area is dirty at the print. The blue at (200, 200) shows that the rest
// of the drawn picture was not recomposed from the scene.
TEST_F(Drawing, NextPrintRecomposesOnlyTheDirtyAreaOverTheDrawnPicture) {
    write("r.bmp", 10, 10, 0xFF0000);
    run("drawfill 0,0,255\ndraw\nlsp 1,\":c;r.bmp\",20,20\nprint 1");
    EXPECT_EQ(shown(20, 20), 0xFF0000u);
    EXPECT_EQ(shown(200, 200), 0x0000FFu);
}

TEST_F(Drawing, Drawsp2AndDrawbg2DrawCentredAndScaled) {
    write_three_cells();
    run("bg #ff0000,1\nlsph 5,\":c/3,0,3;three.bmp\",0,0\ndrawclear\n"
        "drawsp2 5,1,255,100,100,200,200,0\ndrawbg2 400,300,10,10,0\ndraw");
    // Cell 1 (green) at double size centred on (100, 100): x 90…109.
    EXPECT_EQ(shown(90, 90), 0x00FF00u);
    EXPECT_EQ(shown(109, 109), 0x00FF00u);
    EXPECT_EQ(shown(89, 100), 0u);
    EXPECT_EQ(shown(110, 100), 0u);
    // A tenth of the background: 64 × 48 centred on (400, 300).
    EXPECT_EQ(shown(400, 300), 0xFF0000u);
    // The scaled background covers x 368 to 431 and y 276 to 323. This probe lies one pixel inside
    // the top left corner, and the next two lie outside the left and right edges.
    EXPECT_EQ(shown(369, 277), 0xFF0000u);
    EXPECT_EQ(shown(367, 300), 0u);
    EXPECT_EQ(shown(433, 300), 0u);
    // The background keeps how it is drawn.
    EXPECT_EQ(state.screen.background.alpha, -1);
}

TEST_F(Drawing, DrawtextLaysTheTextWindowAsTheCompositionDoes) {
    write("w.bmp", 640, 480, 0x406080);
    run("bg \":c;w.bmp\",1\nsetwindow 20,20,10,3,24,24,0,4,0,1,1,#999999,0,0,639,479\nあいう\n"
        "drawbg\ndrawtext");
    refresh(state, nullptr);
    for (int32_t y = 0; y < 480; y += 7)
        for (int32_t x = 0; x < 640; x += 5) ASSERT_EQ(displayed(x, y), composed(x, y)) << x << "," << y;
    // The tinted window must change this pixel. Otherwise the comparison above would also pass if
    // both pictures lacked the text window.
    EXPECT_NE(displayed(5, 5), 0x406080u);
}

// blt copies from the button picture straight to the window.
TEST(Blt, ClipsAtEveryEdgeAndStretches) {
    // A 4 × 4 picture whose pixel (x, y) is 0x10 x + y + 1.
    std::vector<uint32_t> px(16);
    // The high hex digit is the column and the low one the row plus 1, so a probe's colour names
    // its source pixel: (3, 3) is 0x34. No pixel is 0, which leaves 0 to mean that nothing was
    // drawn.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) px[static_cast<size_t>(y * 4 + x)] = 0x10 * x + y + 1;
    struct Probe {
        int32_t x, y;
        uint32_t rgb;
    };
    // An empty probe list checks only that the statement runs without an error.
    struct Case {
        const char* statement;
        std::vector<Probe> probes;
    };
    // The numbers are the target's x, y, width and height, then the source's x and y, and
    // optionally its size. With x = -2, window column 0 shows source column 2, hence 0x21. A
    // source cut at its own edge shrinks the target instead of stretching: from (2, 2) only 2 × 2
    // pixels arrive. Scaling picks single pixels without averaging: halving 4 × 4 puts source (2,
    // 2), 0x23, at (11, 11). Zero or negative widths draw nothing.
    const std::vector<Case> cases = {
        {"blt 10,10,4,4,0,0", {{10, 10, 0x01}, {13, 13, 0x34}, {14, 10, 0}, {9, 10, 0}}},
        {"blt -2,0,4,4,0,0", {{0, 0, 0x21}, {1, 3, 0x34}, {2, 0, 0}}},                  // left
        {"blt 0,-3,4,4,0,0", {{0, 0, 0x04}, {3, 0, 0x34}, {0, 1, 0}}},                  // top
        {"blt 638,0,4,4,0,0", {{638, 0, 0x01}, {639, 3, 0x14}}},                       // right
        {"blt 0,478,4,4,0,0", {{0, 478, 0x01}, {3, 479, 0x32}}},                       // bottom
        {"blt 10,10,4,4,2,2", {{10, 10, 0x23}, {11, 11, 0x34}, {12, 10, 0}, {10, 12, 0}}},  // source edge
        {"blt 10,10,8,8,0,0,4,4", {{10, 10, 0x01}, {11, 11, 0x01}, {17, 17, 0x34}, {18, 10, 0}}},
        {"blt 10,10,2,2,0,0,4,4", {{10, 10, 0x01}, {11, 11, 0x23}}},
        {"blt 10,10,0,4,0,0", {{10, 10, 0}}},
        {"blt 10,10,-4,4,0,0", {{10, 10, 0}, {6, 10, 0}}},
        {"blt 700,10,4,4,0,0", {}},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        // A game start forgets the buttons' picture, so btndef loads it.
        engine.dir().write_bytes("p.bmp", write_bmp24(4, 4, px));
        TestEngine::Outcome outcome = run_game(engine, std::string("btndef \"p.bmp\"\n") + c.statement);
        ASSERT_FALSE(outcome.error) << c.statement << ": " << outcome.text;
        for (const Probe& p : c.probes)
            EXPECT_EQ(rgb_at(engine.state().screen.window_buffer, p.x, p.y), p.rgb)
                << c.statement << " at " << p.x << "," << p.y;
    }
}

// A missing picture is no error, and the white background stays as it was.
TEST(Blt, WithoutAButtonPictureDrawsNothing) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, "bg #ffffff,1\nblt 0,0,100,100,0,0");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(rgb_at(engine.state().screen.window_buffer, 0, 0), 0xFFFFFFu);
}

// ---- screenshots -------------------------------------------------------------

TEST_F(Drawing, ScreenshotAtFullSizeIsTheWindowPicture) {
    write("a.bmp", 37, 21, 0x123456);
    // The size asked for equals the window's, so no scaling takes place and every pixel can be
    // compared exactly.
    run("bg #808080,1\nlsp 1,\":c;a.bmp\",100,100\nprint 1\ngetscreenshot 640,480\nsavescreenshot2 \"full.bmp\"");
    std::optional<BmpPicture> shot = read_bmp24(engine.dir().read_bytes("full.bmp"));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 640);
    ASSERT_EQ(shot->height, 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(shot->at(x, y), shown(x, y)) << x << "," << y;
    // savescreenshot2 keeps the picture after writing it, while savescreenshot releases it, as the
    // next test checks.
    EXPECT_TRUE(surface_has_image(state.screenshot));
}

TEST_F(Drawing, ScreenshotShrinksByAveragingAndSavescreenshotReleasesIt) {
    // Columns alternate black and white: each 4 × 4 block averages to 127.
    std::vector<uint32_t> px(640 * 480);
    // Going from 640 × 480 to 160 × 120 makes each result pixel cover 4 × 4 source pixels, 8 of
    // them white: 8 × 255 / 16 is 127.5, cut to 127, or 0x7F.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) px[static_cast<size_t>(y * 640 + x)] = x % 2 ? 0xFFFFFF : 0;
    engine.dir().write_bytes("stripes.bmp", write_bmp24(640, 480, px));
    run("bg \":c;stripes.bmp\",1\ngetscreenshot 160,120\nsavescreenshot \"out\\shot.bmp\"");
    // The script's backslash separates folders, so the file is found under out.
    std::optional<BmpPicture> shot = read_bmp24(engine.dir().read_bytes("out/shot.bmp"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 160);
    EXPECT_EQ(shot->height, 120);
    EXPECT_EQ(shot->at(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(shot->at(159, 119), 0x7F7F7Fu);
    EXPECT_FALSE(surface_has_image(state.screenshot));
}

// Covers both ways of having no picture: none taken yet, and one taken but deleted before saving.
TEST_F(Drawing, WithoutAScreenshotNothingIsWritten) {
    run("savescreenshot \"a.bmp\"\ngetscreenshot 8,8\ndeletescreenshot\nsavescreenshot2 \"b.bmp\"");
    EXPECT_FALSE(engine.dir().exists("a.bmp"));
    EXPECT_FALSE(engine.dir().exists("b.bmp"));
}

// Sizes fail when zero, negative or far too large; paths fail when they climb out through .. or
// are absolute. The path cases take a screenshot first, because saving without one writes nothing
// and would never test the path.
TEST(Screenshots, BadSizesAndPlacesAreErrors) {
    expect_errors({
        {"getscreenshot 0,120", "エラー", "getscreenshot"},
        {"getscreenshot 160,-1", "エラー", "getscreenshot"},
        {"getscreenshot 100000,100000", "エラー", "getscreenshot"},
        {"getscreenshot 16,16\nsavescreenshot \"..\\x.bmp\"", "エラー", "外"},
        {"getscreenshot 16,16\nsavescreenshot \"/tmp/x.bmp\"", "エラー", "外"},
    });
}

}  // namespace
}  // namespace kaleid::test
