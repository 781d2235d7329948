// The sprite table and its commands: loading, moving, alpha, showing and
// freeing, the error cases, the animation modes on the virtual clock, spwait,
// the control strings, the gradation, and the sprites' place in the z-order.
#include "graphics/sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/animation.h"
#include "graphics/gradation.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/picture_game.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Drives the sprite commands through short game scripts and compares the slots, the dirty area and
// the window's pixels with what they should leave. Commands change a slot and mark its area, print
// brings the result to the window, and a wait lets the virtual clock advance the cells. Tests
// whose cases must not influence each other build a new engine for each case, while the others
// share the fixture's. The gradation is also tested directly on surfaces, without a script.
class Sprites : public PictureGame {
protected:
    // Returns a reference to the live slot, so it shows the state after the latest run. The number
    // must not be negative, since the cast would turn it into a huge index.
    SpriteSlot& slot(int32_t n) { return state.screen.sprites.slots[static_cast<size_t>(n)]; }
};

TEST_F(Sprites, LspShowsTheSpriteAndASecondIdenticalOneOnlyResetsTheCell) {
    write_three_cells();
    // The tag asks for three cells of 100 ms in mode 3, so the 30-pixel picture is shown 10 pixels
    // at a time: (109, 59) is the cell's last pixel and (110, 50) lies beyond it. The cell
    // statement comes after the print and therefore changes the slot but not these pixels.
    run("lsp 5,\":c/3,100,3;three.bmp\",100,50\nprint 1\ncell 5,2");
    EXPECT_EQ(shown(100, 50), 0xFF0000u);
    EXPECT_EQ(shown(109, 59), 0xFF0000u);
    EXPECT_EQ(shown(110, 50), 0u);
    EXPECT_EQ(slot(5).surface.cell, 2);
    // The file changes on disk: the same tag keeps the picture it has.
    write("three.bmp", 30, 10, 0xFFFFFF);
    TestEngine::Outcome again = run_game(engine, "lsp 5,\":c/3,100,3;three.bmp\",100,50\ncell 5,2\n"
                                                 "lsp 5,\":c/3,100,3;three.bmp\",100,50\nprint 1");
    ASSERT_FALSE(again.error) << again.text;
    // Repeating the same lsp puts cell 2 back to 0.
    EXPECT_EQ(slot(5).surface.cell, 0);
}

TEST_F(Sprites, SecondIdenticalLspKeepsThePictureItHolds) {
    write_three_cells();
    // Drawn over between the two: a reload would bring the file back.
    run("lsp 5,\":c/3,100,3;three.bmp\",0,0\ncell 5,1\nlsp 5,\":c/3,100,3;three.bmp\",0,0\nprint 1");
    EXPECT_EQ(slot(5).surface.cell, 0);
    EXPECT_EQ(slot(5).tag, ":c/3,100,3;three.bmp");
    EXPECT_TRUE(slot(5).visible);
}

TEST_F(Sprites, LayerPluginTagsReadNoPosition) {
    write("a.bmp", 4, 4, 0xFF0000);
    // The second lsp has no coordinates. If the tag still made the parser look for them, the
    // script would stop before mov, so %0 being 1 shows that it went on, and the slot keeps the 7,
    // 8 it had.
    run("lsp 3,\":c;a.bmp\",7,8\nlsp 3,\"*1\"\nmov %0,1");
    EXPECT_EQ(slot(3).tag, "*1");
    EXPECT_EQ(slot(3).x, 7);
    EXPECT_EQ(slot(3).y, 8);
    EXPECT_EQ(numeric(engine, 0), 1);
}

TEST(SpriteAlpha, StoredWithinTheTable) {
    struct Case {
        const char* statements;
        // -1 means that the sprite has no global alpha, and it stays so when msp is given no alpha
        // argument.
        int32_t alpha;
    } cases[] = {
        {"msp 5,10,0,-20", 235},  // no global alpha counts as 255
        {"amsp 5,0,0,300", 255},
        {"amsp 5,0,0,-5", 0},
        {"lsp 5,\":c;a.bmp\",0,0,300", 255},
        {"lsp 5,\":c;a.bmp\",0,0,-7", 0},
        {"amsp 5,0,0,200\nmsp 5,0,0,100", 255},
        {"amsp 5,0,0,10\nmsp 5,0,0,-2147483647", 0},
        {"msp 5,0,0", -1},
    };
    // A new engine for each case keeps an alpha set by one from being the starting point of the
    // next.
    for (const Case& c : cases) {
        TestEngine engine;
        engine.dir().write_bytes("a.bmp", write_solid_bmp24(4, 4, 0xFF0000));
        TestEngine::Outcome outcome = run_game(engine, std::string("lsp 5,\":c;a.bmp\",0,0\n") + c.statements);
        ASSERT_FALSE(outcome.error) << c.statements << ": " << outcome.text;
        // msp adds to the present alpha and amsp replaces it, both held within 0 to 255: 200 + 100
        // ends at 255, and 10 − 2147483647 at 0.
        EXPECT_EQ(engine.state().screen.sprites.slots[5].surface.alpha, c.alpha) << c.statements;
    }
}

TEST_F(Sprites, MspMovesByAndAmspMovesTo) {
    write("a.bmp", 4, 4, 0xFF0000);
    run("lsp 5,\":c;a.bmp\",10,20\nmsp 5,5,-25\nlsp 6,\":c;a.bmp\",10,20\namsp 6,-3,4");
    // msp adds to the position, 10 + 5 and 20 − 25, while amsp sets it outright. Negative
    // positions are kept as they are.
    EXPECT_EQ(slot(5).x, 15);
    EXPECT_EQ(slot(5).y, -5);
    EXPECT_EQ(slot(6).x, -3);
    EXPECT_EQ(slot(6).y, 4);
}

TEST_F(Sprites, CspAllFreesEverySlotAndKeepsVisibility) {
    write("a.bmp", 4, 4, 0xFF0000);
    // One sprite is loaded visible and one hidden, so the checks can tell a flag that was kept
    // from one that was reset.
    run("lsp 1,\":c;a.bmp\",10,20\nlsph 2,\":c;a.bmp\",30,40\ncsp -1\nprint 1");
    for (int32_t n : {1, 2}) {
        EXPECT_FALSE(sprite_defined(slot(n)));
        // A freed slot is parked at -1000, -1000 and does not keep its last position.
        EXPECT_EQ(slot(n).x, -1000);
        EXPECT_EQ(slot(n).y, -1000);
        EXPECT_FALSE(surface_has_image(slot(n).surface));
    }
    EXPECT_TRUE(slot(1).visible);
    EXPECT_FALSE(slot(2).visible);
    EXPECT_EQ(shown(10, 20), 0u);
    TestEngine::Outcome later = run_game(engine, "lsp 1,\":c;a.bmp\",10,20\nlsph 2,\":c;a.bmp\",0,0\ncsp -1\n"
                                                 "lsp 2,\":c;a.bmp\",1,1");
    ASSERT_FALSE(later.error);
    // The slot was left hidden by lsph and csp, so it is lsp itself that makes it visible again.
    EXPECT_TRUE(slot(2).visible);
}

TEST_F(Sprites, VspMarksOnlyAChange) {
    write("a.bmp", 4, 4, 0xFF0000);
    run("lsp 5,\":c;a.bmp\",10,20\nprint 1\nvsp 5,1");
    // The print emptied the dirty area and the sprite was already visible, so showing it again
    // must cause no redraw.
    EXPECT_TRUE(dirty_empty(state.screen.dirty));
    run("lsp 5,\":c;a.bmp\",10,20\nprint 1\nvsp 5,0");
    EXPECT_FALSE(slot(5).visible);
    EXPECT_EQ(state.screen.dirty.left, 10);
    EXPECT_EQ(state.screen.dirty.top, 20);
    // The 4 × 4 picture ends at column 13 and row 23; the marked area reaches a little further, to
    // 15 and 25.
    EXPECT_EQ(state.screen.dirty.right, 15);
    EXPECT_EQ(state.screen.dirty.bottom, 25);
}

TEST_F(Sprites, HiddenSpritesAndAllsphideDrawNothing) {
    write("a.bmp", 4, 4, 0xFF0000);
    run("lsph 1,\":c;a.bmp\",0,0\nlsp 2,\":c;a.bmp\",10,0\nprint 1");
    EXPECT_EQ(shown(0, 0), 0u);
    EXPECT_EQ(shown(10, 0), 0xFF0000u);
    run("lsp 2,\":c;a.bmp\",10,0\nprint 1\nallsphide\nprint 1");
    EXPECT_EQ(shown(10, 0), 0u);
    // allspresume brings the sprite back without another lsp, so hiding them all must not free
    // their pictures.
    run("lsp 2,\":c;a.bmp\",10,0\nallsphide\nprint 1\nallspresume\nprint 1");
    EXPECT_EQ(shown(10, 0), 0xFF0000u);
}

TEST(SpriteErrors, NumbersOutsideTheTableAndUndefinedMoves) {
    // csp is tried with -2 because -1 is its way of naming every slot. Moving an empty slot is an
    // error of its own, separate from a number outside the table.
    expect_errors({
        {"lsp 1000,\"a.bmp\",0,0", "エラー", "スプライト番号1000は範囲外です。"},
        {"lsp -1,\"a.bmp\",0,0", "エラー", "スプライト番号-1は範囲外です。"},
        {"csp -2", "エラー", "スプライト番号-2は範囲外です。"},
        {"vsp 1000,1", "エラー", "スプライト番号1000は範囲外です。"},
        {"cell 1000,1", "エラー", "スプライト番号1000は範囲外です。"},
        {"spstr \"C1000\"", "エラー", "スプライト番号1000は範囲外です。"},
        {"msp 4,1,1", "エラー", "定義されていないスプライト4を使おうとしました。"},
        {"amsp 7,1,1,1", "エラー", "定義されていないスプライト7を使おうとしました。"},
        {"spstr \"X1\"", "エラー", "拡張ボタン指定が間違っています。"},
        {"spstr \"S1(a.wav)\"", "エラー", "拡張ボタン指定が間違っています。"},
        {"spstr \"C1234567890123456789\"", "構文エラー", "数字が長すぎます。:1234567890123456789"},
    });
}

// The cell a three-cell sprite of 100 ms shows after a wait, in each mode.
TEST(SpriteAnimation, EveryModeOnTheVirtualClock) {
    // Mode 0 starts over after the last cell, mode 1 stops on it, mode 2 runs back again (0, 1, 2,
    // 1, 0, 1) and mode 3 stays where it is. With a time for each cell, <50,300,50> holds cell 1
    // from 50 to 350 ms; cell 2 is still there at 400, and cell 0 is back by 430.
    struct Case {
        const char* tag;
        int32_t wait;
        int32_t cell;
    } cases[] = {
        {":c/3,100,0;three.bmp", 150, 1},  {":c/3,100,0;three.bmp", 250, 2},
        {":c/3,100,0;three.bmp", 350, 0},  {":c/3,100,1;three.bmp", 350, 2},
        {":c/3,100,1;three.bmp", 900, 2},  {":c/3,100,2;three.bmp", 350, 1},
        {":c/3,100,2;three.bmp", 450, 0},  {":c/3,100,2;three.bmp", 550, 1},
        {":c/3,100,3;three.bmp", 900, 0},  {":c/3,<50,300,50>,0;three.bmp", 100, 1},
        {":c/3,<50,300,50>,0;three.bmp", 300, 1}, {":c/3,<50,300,50>,0;three.bmp", 400, 2},
        {":c/3,<50,300,50>,0;three.bmp", 430, 0},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        // One colour is enough, as the test reads the cell number and not the pixels.
        std::vector<uint32_t> px(30 * 10, 0xFF0000);
        engine.dir().write_bytes("three.bmp", write_bmp24(30, 10, px));
        TestEngine::Outcome outcome = run_game(
            engine, "lsp 5,\"" + std::string(c.tag) + "\",0,0\nwait " + std::to_string(c.wait));
        ASSERT_FALSE(outcome.error) << outcome.text;
        EXPECT_EQ(engine.state().screen.sprites.slots[5].surface.cell, c.cell) << c.tag << " after " << c.wait;
    }
}

// The tick visits only the slots that can animate, listed again after
// commands ran: a slot that gains, loses or swaps its cells between waits is
// followed, and so is one changed outside a command once that is announced.
TEST_F(Sprites, AnimationFollowsPicturesChangedBetweenWaits) {
    write_three_cells();
    write("one.bmp", 10, 10, 0xFFFFFF);
    // Before the second wait slot 5 gains cells, slot 6 is freed and slot 7 is filled. A list left
    // over from the first wait would miss both 5 and 7.
    run("lsp 5,\"one.bmp\",0,0\nlsp 6,\":c/3,100,0;three.bmp\",20,0\nwait 150\n"
        "lsp 5,\":c/3,100,0;three.bmp\",0,0\ncsp 6\nlsp 7,\":c/3,100,0;three.bmp\",40,0\nwait 150");
    EXPECT_EQ(slot(5).surface.cell, 1);
    EXPECT_EQ(slot(7).surface.cell, 1);
    EXPECT_EQ(state.screen.sprites.animating, (std::vector<int32_t>{5, 7}));
    // Writing to the slot directly bypasses the commands, so sprites_changed has to announce it
    // before animate_layers can list slot 9.
    sprite_slot(state, 9) = slot(7);
    sprites_changed(state);
    animate_layers(state);
    EXPECT_EQ(state.screen.sprites.animating, (std::vector<int32_t>{5, 7, 9}));
}

TEST_F(Sprites, AnimationReachesTheScreen) {
    write_three_cells();
    run("lsp 5,\":c/3,100,0;three.bmp\",0,0\nprint 1\nwait 150");
    // No print follows the wait: the animation must redraw the window itself to show the second,
    // green cell.
    EXPECT_EQ(shown(0, 0), 0x00FF00u);
}

// How long spwait waits: a pass that can end runs to its end; one that never
// could returns at once.
TEST(SpriteWait, WaitsForThePassOrReturnsAtOnce) {
    // The bounds are in milliseconds, with some room above for the clock's steps. One pass of
    // three 100 ms cells takes 300, and mode 2 needs 500 for its five cells there and back. Mode
    // 3, a single cell, a list of times, a hidden sprite and an empty slot all return at once.
    struct Case {
        const char* setup;
        int32_t at_least, at_most;
    } cases[] = {
        {"lsp 5,\":c/3,100,1;three.bmp\",0,0", 300, 330},
        {"lsp 5,\":c/3,100,1;three.bmp\",0,0\ncell 5,2", 100, 110},  // already on its last cell
        {"lsp 5,\":c/3,100,0;three.bmp\",0,0", 300, 340},
        {"lsp 5,\":c/3,100,2;three.bmp\",0,0", 500, 560},
        {"lsp 5,\":c/3,100,3;three.bmp\",0,0", 0, 0},
        {"lsp 5,\":c/1,100,0;three.bmp\",0,0", 0, 0},
        {"lsp 5,\":c/1,100,2;three.bmp\",0,0", 0, 0},
        {"lsp 5,\":c/3,<100,100,100>,0;three.bmp\",0,0", 0, 0},
        {"lsph 5,\":c/3,100,0;three.bmp\",0,0", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        std::vector<uint32_t> px(30 * 10, 0xFF0000);
        engine.dir().write_bytes("three.bmp", write_bmp24(30, 10, px));
        TestEngine::Outcome outcome =
            run_game(engine, std::string(c.setup) + "\nresettimer\nspwait 5\ngettimer %0");
        ASSERT_FALSE(outcome.error) << c.setup << ": " << outcome.text;
        EXPECT_GE(numeric(engine, 0), c.at_least) << c.setup;
        EXPECT_LE(numeric(engine, 0), c.at_most) << c.setup;
    }
}

TEST_F(Sprites, ControlStringsShowHideAndMove) {
    write_three_cells();
    // P shows sprite 10 on cell 2, c hides sprite 11 and m moves sprite 12. The string mixes upper
    // and lower case and has a space between two commands, and neither may disturb the parsing.
    run("lsph 10,\":c/3,100,3;three.bmp\",0,0\nlsp 11,\":c/3,100,3;three.bmp\",20,0\n"
        "lsp 12,\":c/3,100,3;three.bmp\",40,0\nspstr \"P10,2c11 m12,100,200\"\nprint 1");
    EXPECT_TRUE(slot(10).visible);
    EXPECT_EQ(slot(10).surface.cell, 2);
    EXPECT_FALSE(slot(11).visible);
    EXPECT_EQ(slot(12).x, 100);
    EXPECT_EQ(slot(12).y, 200);
    // Blue is the third cell, so the requested cell and not merely the sprite has reached the
    // window.
    EXPECT_EQ(shown(0, 0), 0x0000FFu);
    EXPECT_EQ(shown(20, 0), 0u);
    EXPECT_EQ(shown(100, 200), 0xFF0000u);
}

TEST_F(Sprites, TextWindowSpritesFollowTextoffAndTexton) {
    write("a.bmp", 4, 4, 0xFF0000);
    run("lsp 3,\":c;a.bmp\",0,0\nlsp 4,\":c;a.bmp\",10,0\ntextoff\nmov %0,1", "windowchip 3\nwindowchip 3\n");
    EXPECT_FALSE(slot(3).visible);
    EXPECT_TRUE(slot(4).visible);
    // windowchip was given twice for the same sprite, yet the list holds it once.
    EXPECT_EQ(state.screen.sprites.text_window_sprites, std::vector<int32_t>{3});
    run("lsp 3,\":c;a.bmp\",0,0\ntextoff\ntexton", "windowchip 3\n");
    EXPECT_TRUE(slot(3).visible);
    // Shown again under the window's default tint.
    EXPECT_EQ(shown(0, 0), 0x990000u);
}

TEST_F(Sprites, ZOrderAroundStandingPicturesAndTheTextWindow) {
    write("p.bmp", 640, 480, 0x00FF00);
    write("r.bmp", 10, 10, 0xFF0000);
    write("b.bmp", 10, 10, 0x0000FF);
    // Sprite numbers run from front to back: 600 falls behind the standing picture and 10 in front
    // of it.
    run("ld c,\":c;p.bmp\",1\nlsp 600,\":c;r.bmp\",0,0\nlsp 10,\":c;b.bmp\",20,0\nprint 1");
    EXPECT_EQ(shown(0, 0), 0x00FF00u);  // behind the standing picture
    EXPECT_EQ(shown(20, 0), 0x0000FFu);
    // A window of #808080 over the sprite: in front it darkens it, with
    // windowback the sprite lies over it.
    for (bool back : {false, true}) {
        // windowback is passed with the definitions that run_game takes separately from the
        // statements, so each setting gets its own engine.
        TestEngine e;
        e.dir().write_bytes("b.bmp", write_solid_bmp24(10, 10, 0x0000FF));
        TestEngine::Outcome outcome =
            run_game(e, "setwindow 0,0,10,4,8,8,0,0,0,0,0,#808080,0,0,100,100\nlsp 10,\":c;b.bmp\",20,0\nprint 1\nａ",
                     back ? "windowback\n" : "");
        ASSERT_FALSE(outcome.error) << outcome.text;
        // Under the window the blue becomes 255 × 128 / 255 = 128, or 0x80; lying over it, the
        // sprite keeps its full 0xFF.
        EXPECT_EQ(rgb_at(e.state().screen.window_buffer, 20, 0), back ? 0x0000FFu : 0x000080u);
    }
}

TEST_F(Sprites, AnOpaqueSpriteHidesWhatLiesBehindIt) {
    write("p.bmp", 640, 480, 0x00FF00);
    write("r.bmp", 100, 100, 0xFF0000);
    write("w.bmp", 50, 50, 0xFFFFFF);
    // From the front the order is 4, 5, the standing picture and 600. Sprite 600 is covered by
    // sprite 5 and must not show at (0, 0).
    run("ld c,\":c;p.bmp\",1\nlsp 600,\":c;w.bmp\",0,0\nlsp 5,\":c;r.bmp\",0,0\nlsp 4,\":c;w.bmp\",20,20\nprint 1");
    EXPECT_EQ(shown(0, 0), 0xFF0000u);
    EXPECT_EQ(shown(20, 20), 0xFFFFFFu);
    EXPECT_EQ(shown(100, 100), 0x00FF00u);
    // The area under sprite 5 alone: only it and what lies in front are drawn.
    fill_surface(state.screen.compose, 0x123456);
    // This area lies inside sprite 5 and clear of sprite 4, which ends at 69. The fill colour
    // marks what refresh has not touched, so (95, 95), outside the area, must still have it.
    PixelRect r{75, 75, 90, 90};
    refresh(state, &r);
    EXPECT_EQ(rgb_at(state.screen.compose, 75, 75), 0xFF0000u);
    EXPECT_EQ(rgb_at(state.screen.compose, 95, 95), 0x123456u);
}

TEST(Gradation, PaintsTheKeyRowsTopToBottom) {
    // A 2 × 4 alpha picture (4 × 4 with its mask): key colour magenta in
    // column 0 of rows 0, 2 and 3, elsewhere grey.
    std::vector<uint32_t> px(16, 0x808080);
    for (int32_t y : {0, 2, 3}) px[static_cast<size_t>(y * 4)] = 0xFF00FF;
    Surface s = picture(4, 4, px);
    // In alpha mode the right half of the surface is the mask, so the pixel at column 0 has its
    // mask at column 2.
    s.mode = TransparencyMode::Alpha;
    // In order: the top colour, the bottom colour, the key colour to be replaced, and the value
    // written to the mask, here 77 or 0x4D.
    Gradation g{{0, 0, 0}, {210, 90, 30}, {255, 0, 255}, 77};
    ASSERT_TRUE(paint_gradation(s, g));
    EXPECT_EQ(rgb_at(s, 0, 0), 0x000000u);
    // The span runs from the first key row to the last, and row 1 counts although it has no key
    // pixel. Row 2 therefore gets two thirds of the bottom colour: 140, 60, 20.
    EXPECT_EQ(rgb_at(s, 0, 2), 0x8C3C14u);  // k = 2 of span 3
    EXPECT_EQ(rgb_at(s, 0, 3), 0xD25A1Eu);
    EXPECT_EQ(rgb_at(s, 1, 0), 0x808080u);
    EXPECT_EQ(rgb_at(s, 2, 0), 0x4D4D4Du);  // the mask beside a painted pixel
    // Nothing was painted in row 1, so its mask keeps the old value.
    EXPECT_EQ(rgb_at(s, 2, 1), 0x808080u);
}

TEST(Gradation, OneKeyRowTakesTheTopColourAndPlainPicturesKeepTheirRightHalf) {
    std::vector<uint32_t> px(8, 0x808080);
    px[1] = 0xFF00FF;
    Surface s = picture(4, 2, px);  // mode copy: all four columns are the picture
    Gradation g{{10, 20, 30}, {200, 200, 200}, {255, 0, 255}, 0};
    ASSERT_TRUE(paint_gradation(s, g));
    // With a single key row the span is zero; the top colour is used as it stands, and no division
    // by the span may take place.
    EXPECT_EQ(rgb_at(s, 1, 0), 0x0A141Eu);
    // In alpha mode this pixel would be the mask of the painted one and would become 0. In copy
    // mode it belongs to the picture and must stay.
    EXPECT_EQ(rgb_at(s, 3, 0), 0x808080u);
    Surface none = solid(4, 2, 0x808080);
    // Without a key pixel there is nothing to paint, which the function reports by returning
    // false.
    EXPECT_FALSE(paint_gradation(none, g));
}

TEST_F(Sprites, GradationCommandMarksTheSprite) {
    write("a.bmp", 4, 4, 0xFF00FF);
    // The picture has already been printed once, so the new colours reach the window only if the
    // gradation command marks the sprite's area for the second print.
    run("lsp 5,\":c;a.bmp\",0,0\nprint 1\nsp_rgb_gradation 5,255,0,0,0,0,255,255,0,255,0\nprint 1");
    EXPECT_EQ(shown(0, 0), 0xFF0000u);
    EXPECT_EQ(shown(0, 3), 0x0000FFu);
}

}  // namespace
}  // namespace kaleid::test
