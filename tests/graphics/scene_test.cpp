// The scene: standing pictures, the background, the z-order of a refresh, the
// dirty area and the animation tick.
#include "graphics/scene.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/images.h"
#include "graphics/screen.h"
#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/present_recorder.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Each test runs script lines or sets the state by hand and then looks at pixels. The recorder is
// built around the engine's own backend, so it has to be declared after engine and state.
class Scene : public ::testing::Test {
protected:
    TestEngine engine;
    EngineState& state = engine.state();
    PresentRecorder recorder{*state.backend};

    // From here on the engine presents through the recorder, which keeps the frames for the tests
    // that count them.
    void SetUp() override { state.backend = &recorder; }
    void write(const std::string& name, int32_t w, int32_t h, uint32_t rgb) {
        engine.dir().write_bytes(name, write_solid_bmp24(w, h, rgb));
    }
    // The assertion ends only this helper, so after a script error the test still goes on to its
    // own checks, which may then fail as well.
    void run(const std::string& statements, const std::string& define = "") {
        TestEngine::Outcome outcome = run_game(engine, statements, define);
        ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    }
    // Two cells of 50 × 50: red, then blue.
    void write_two_cells() {
        std::vector<uint32_t> px(100 * 50);
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 100; ++x) px[static_cast<size_t>(y * 100 + x)] = x < 50 ? 0xFF0000 : 0x0000FF;
        engine.dir().write_bytes("a.bmp", write_bmp24(100, 50, px));
    }
    // Reads what has been presented to the window. A statement with effect 0 changes the compose
    // surface only, so its result is not visible here.
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
    // Reads the result of a refresh before it is presented, for the tests that call refresh
    // themselves.
    uint32_t composed(int32_t x, int32_t y) { return rgb_at(state.screen.compose, x, y); }
};

TEST_F(Scene, CentreStandingPictureStandsOnTheBottomLine) {
    write("p.bmp", 200, 400, 0x00FF00);
    run("ld c,\":c;p.bmp\",1");
    // The picture is centred on x = 320 and ends at the bottom of the screen: 320 - 200 / 2 = 220
    // and 480 - 400 = 80. Its last pixel is therefore (419, 479), and the checks below look just
    // inside and just outside.
    EXPECT_EQ(state.scene.stand[StandCentre].x, 220);
    EXPECT_EQ(state.scene.stand[StandCentre].y, 80);
    EXPECT_EQ(shown(220, 80), 0x00FF00u);
    EXPECT_EQ(shown(419, 479), 0x00FF00u);
    EXPECT_EQ(shown(219, 80), 0u);
    EXPECT_EQ(shown(220, 79), 0u);
    EXPECT_EQ(shown(420, 80), 0u);
}

TEST_F(Scene, HumanposAndUnderlinePlaceLaterPictures) {
    write("p.bmp", 100, 50, 0xFF0000);
    run("ld l,\":c;p.bmp\",1\nld r,\":c;p.bmp\",1", "humanpos 100,300,500\nunderline 400\n");
    // humanpos gives the centre and underline the bottom edge: 100 - 100 / 2 = 50 and 400 - 50 =
    // 350. On the right, 500 - 50 = 450, which makes (549, 399) the last pixel.
    EXPECT_EQ(state.scene.stand[StandLeft].x, 50);
    EXPECT_EQ(state.scene.stand[StandLeft].y, 350);
    EXPECT_EQ(state.scene.stand[StandRight].x, 450);
    EXPECT_EQ(shown(50, 350), 0xFF0000u);
    EXPECT_EQ(shown(549, 399), 0xFF0000u);
    EXPECT_EQ(shown(49, 350), 0u);
}

TEST_F(Scene, HumanorderPutsTheFirstLetterOnTop) {
    // The pictures are loaded with effect 0 and stay unseen until the humanorder after them shows
    // the result with effect 1.
    const std::string load = "ld l,\":c;l.bmp\",0\nld c,\":c;c.bmp\",0\nld r,\":c;r.bmp\",0\n";
    // All three stand at the same place, so the pixel checked belongs to whichever is on top.
    const std::string define = "humanpos 320,320,320\n";
    struct Case {
        const char* order;
        // Left is red, centre green and right blue. An empty order gives the same top as "rcl",
        // the unknown x in "cxr" does not disturb the letters around it, and a capital R counts as
        // r.
        uint32_t top;
    } cases[] = {{"rcl", 0x0000FF}, {"lcr", 0xFF0000}, {"", 0x0000FF}, {"cxr", 0x00FF00}, {"Rl", 0x0000FF}};
    for (const Case& c : cases) {
        // A new engine for each order, so none inherits the order set by the case before.
        TestEngine e;
        e.dir().write_bytes("l.bmp", write_solid_bmp24(100, 100, 0xFF0000));
        e.dir().write_bytes("c.bmp", write_solid_bmp24(100, 100, 0x00FF00));
        e.dir().write_bytes("r.bmp", write_solid_bmp24(100, 100, 0x0000FF));
        TestEngine::Outcome outcome =
            run_game(e, load + "humanorder \"" + std::string(c.order) + "\",1", define);
        ASSERT_FALSE(outcome.error) << outcome.text;
        EXPECT_EQ(rgb_at(e.state().screen.window_buffer, 320, 479), c.top) << '"' << c.order << '"';
    }
}

TEST_F(Scene, HumanzSplitsTheSpritesAroundTheStandingPictures) {
    // The picture fills the screen, so a sprite behind it is hidden wherever it stands.
    write("p.bmp", 640, 480, 0x00FF00);
    run("ld c,\":c;p.bmp\",1", "humanz 10\n");
    ASSERT_EQ(state.scene.sprite_split, 10);
    // Fills a slot directly, without a script command, and places sprite n at x = n * 10 so that
    // the three do not overlap at first.
    auto put = [&](int32_t n, uint32_t rgb) {
        SpriteSlot& slot = state.screen.sprites.slots[static_cast<size_t>(n)];
        slot.surface = solid(10, 10, rgb);
        slot.tag = "sprite";
        slot.visible = true;
        slot.x = n * 10;
    };
    put(11, 0xFF0000);  // behind the picture
    put(10, 0x0000FF);  // in front
    put(0, 0xFFFFFF);
    refresh(state, nullptr);
    EXPECT_EQ(composed(110, 0), 0x00FF00u);
    // Sprite 10 equals the split and is still drawn in front. Only higher numbers, such as 11, go
    // behind the standing pictures.
    EXPECT_EQ(composed(100, 0), 0x0000FFu);
    // Sprite 0 is the front-most: moved over sprite 10 it covers it.
    state.screen.sprites.slots[0].x = 100;
    refresh(state, nullptr);
    // Both sprites now cover x = 100 to 109. Lower numbers are drawn later, so white replaces
    // blue.
    EXPECT_EQ(composed(100, 0), 0xFFFFFFu);
}

TEST_F(Scene, HumanzOutsideTheSpritesIsAnError) {
    // The number is refused while the define section runs, so no statements are needed to get the
    // error.
    TestEngine::Outcome outcome = run_game(engine, "", "humanz 1000\n");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.title, "エラー");
    EXPECT_NE(outcome.text.find("humanz指定が範囲外です。"), std::string::npos);
}

TEST_F(Scene, SmallBackgroundIsCentredOnBlack) {
    write("b.bmp", 320, 240, 0x336699);
    run("bg \"b.bmp\",1");
    // The free space is split evenly: (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120. The last
    // pixel is (479, 359), and the ones next to it are black.
    EXPECT_EQ(shown(160, 120), 0x336699u);
    EXPECT_EQ(shown(479, 359), 0x336699u);
    EXPECT_EQ(shown(159, 120), 0u);
    EXPECT_EQ(shown(480, 359), 0u);
    EXPECT_EQ(shown(160, 360), 0u);
}

TEST_F(Scene, BackgroundColoursAndWords) {
    run("bg white,1");
    EXPECT_EQ(shown(639, 479), 0xFFFFFFu);
    // A colour may stand without quotes, and its text is kept as the background's name. The quoted
    // form further down has to work the same way.
    run("bg #102030,1");
    EXPECT_EQ(shown(0, 0), 0x102030u);
    EXPECT_EQ(to_utf8(state.scene.bg_name), "#102030");
    run("bg \"#405060\",1");
    EXPECT_EQ(shown(10, 10), 0x405060u);
}

TEST_F(Scene, OffsetBackgroundIsBlackOutsideItsRectangle) {
    run("bg #ff0000,1", "bgalia 100,50,200,100\n");
    EXPECT_EQ(shown(100, 50), 0xFF0000u);
    // The rectangle is given as x, y, width and height, so its last pixel is (100 + 200 - 1, 50 +
    // 100 - 1) = (299, 149).
    EXPECT_EQ(shown(299, 149), 0xFF0000u);
    EXPECT_EQ(shown(99, 50), 0u);
    EXPECT_EQ(shown(100, 49), 0u);
    EXPECT_EQ(shown(300, 149), 0u);
    EXPECT_EQ(shown(299, 150), 0u);
}

TEST_F(Scene, OffsetBackgroundIsNotCopiedFromBeforeItsStart) {
    run("bg #ff0000,1", "bgalia 100,50,200,100\n");
    // A refresh of an area starting left of and above the offset rectangle.
    fill_surface(state.screen.compose, 0x00FF00);
    PixelRect r{0, 0, 150, 80};
    refresh(state, &r);
    EXPECT_EQ(composed(0, 0), 0u);
    EXPECT_EQ(composed(99, 60), 0u);
    EXPECT_EQ(composed(100, 50), 0xFF0000u);
    EXPECT_EQ(composed(151, 81), 0xFF0000u);  // one pixel more to the right and below
    EXPECT_EQ(composed(152, 82), 0x00FF00u);
}

TEST_F(Scene, OpaqueFullScreenLayerHidesTheBackground) {
    // An empty script is enough to set up the screen before the slot is filled by hand.
    run("");
    SpriteSlot& slot = state.screen.sprites.slots[5];
    slot.surface = solid(640, 480, 0x123456);
    slot.surface.mode = TransparencyMode::Copy;
    slot.tag = "full";
    slot.visible = true;
    slot.surface.alpha = 255;
    // The layer must cover the full screen, be drawn in mode Copy and have an alpha of 255. The
    // checks that follow break one condition at a time.
    EXPECT_TRUE(background_hidden(state));
    // For a sprite -1 does not count as opaque here, so the background still has to be drawn.
    slot.surface.alpha = -1;
    EXPECT_FALSE(background_hidden(state));
    slot.surface.alpha = 255;
    // A shift by one pixel uncovers the first column, which is enough to need the background
    // again.
    slot.x = 1;
    EXPECT_FALSE(background_hidden(state));
    // With the sprite hidden, the answer now depends on the standing picture alone.
    slot.visible = false;
    StandingPicture& p = state.scene.stand[StandCentre];
    p.surface = solid(640, 480, 0x123456);
    p.surface.mode = TransparencyMode::Copy;
    p.name = "full";
    EXPECT_TRUE(background_hidden(state));
    p.surface.alpha = 128;  // tal: the background shows through
    EXPECT_FALSE(background_hidden(state));
}

TEST_F(Scene, ClearingPicturesWithClAndBg) {
    write("p.bmp", 100, 100, 0x00FF00);
    // The pictures stand at x = 160, 320 and 480. Only the last ld shows them, after which cl with
    // a removes all three.
    run("ld l,\":c;p.bmp\",0\nld c,\":c;p.bmp\",0\nld r,\":c;p.bmp\",1\ncl a,1");
    for (const StandingPicture& p : state.scene.stand) EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(shown(160, 479), 0u);
    EXPECT_EQ(shown(320, 479), 0u);
    // No cl this time: the bg statement itself takes the standing pictures away.
    run("ld l,\":c;p.bmp\",0\nld r,\":c;p.bmp\",1\nbg black,1");
    for (const StandingPicture& p : state.scene.stand) EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(shown(160, 479), 0u);
    // Removing one side must leave the other both in the state and on the screen.
    run("ld l,\":c;p.bmp\",0\nld r,\":c;p.bmp\",1\ncl r,1");
    EXPECT_FALSE(state.scene.stand[StandLeft].name.empty());
    EXPECT_TRUE(state.scene.stand[StandRight].name.empty());
    EXPECT_EQ(shown(160, 479), 0x00FF00u);
    EXPECT_EQ(shown(480, 479), 0u);
}

TEST_F(Scene, TalBlendsTheStandingPicture) {
    write("p.bmp", 100, 100, 0xFFFFFF);
    run("ld c,\":c;p.bmp\",1\ntal c,300,1");
    // The 300 given in the script is limited to 255, the largest alpha.
    EXPECT_EQ(state.scene.stand[StandCentre].surface.alpha, 255);
    run("ld c,\":c;p.bmp\",1\ntal c,128,1");
    // White at alpha 128 over black gives 255 * 128 / 255 = 128, or 0x80, in each channel.
    EXPECT_EQ(shown(320, 479), 0x808080u);
}

// Standing pictures blend straight from the background where nothing was
// drawn before them; a background at global alpha 255 draws the
// same pixels by the ordinary copy-then-blend path, so both must agree,
// for whole and partial refreshes, pictures partly off the screen and
// overlapping, a translucent first picture, an opaque one and either drawing
// order.
TEST_F(Scene, PictureOverTheBackgroundMatchesTheCopyThenBlend) {
    // A fixed seed gives the same noise in each run, so a difference can be reproduced.
    std::mt19937 random(11);
    auto noise = [&](Surface& s) {
        for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
    };
    noise(state.screen.background);
    // The first picture hangs over the left edge, the second over the top and the third over the
    // right (450 + 300 = 750). At 300 pixels wide, neighbours overlap at x = 170 to 259 and 450 to
    // 469.
    const int32_t xs[3] = {-40, 170, 450}, ys[3] = {10, -30, 100};
    for (size_t i = 0; i < 3; ++i) {
        StandingPicture& p = state.scene.stand[i];
        create_surface(p.surface, 600, 400);  // 300 × 400 colour and mask halves
        noise(p.surface);
        p.surface.mode = TransparencyMode::Alpha;
        p.name = "stand";
        p.x = xs[i], p.y = ys[i];
    }
    const PixelRect partial{100, 50, 300, 200};
    // The cast gives both entries of the list the same pointer type. With a bare nullptr the loop
    // could not deduce one.
    for (const PixelRect* rect : {static_cast<const PixelRect*>(nullptr), &partial})
        for (int32_t alpha : {-1, 160})
            for (const char* order : {"", "rcl"})
                for (TransparencyMode centre : {TransparencyMode::Alpha, TransparencyMode::Copy}) {
                    // In mode Copy the surface has no mask half, so the centre picture is drawn
                    // 600 pixels wide and opaque.
                    state.scene.stand[StandCentre].surface.mode = centre;
                    state.scene.stand[StandLeft].surface.alpha = alpha;
                    state.scene.stand[StandRight].surface.alpha = alpha;
                    state.scene.stand_order = order;
                    // Both from the same pixels, so that what lies outside a
                    // partial refresh compares too.
                    noise(state.screen.compose);
                    const std::vector<uint8_t> before = state.screen.compose.pixels;
                    std::vector<uint8_t> results[2];
                    for (int k = 0; k < 2; ++k) {
                        state.screen.compose.pixels = before;
                        // The first pass takes the direct blend. The second sets the background's
                        // alpha to 255, which forces the copy and then the blend, although the
                        // pixels it stands for are the same.
                        state.screen.background.alpha = k == 0 ? -1 : 255;
                        refresh(state, rect);
                        results[k] = state.screen.compose.pixels;
                    }
                    state.screen.background.alpha = -1;
                    // The buffers are compared inside EXPECT_TRUE, because EXPECT_EQ would try to
                    // print their contents on a failure.
                    EXPECT_TRUE(results[0] == results[1])
                        << (rect ? "partial" : "whole") << " refresh, alpha " << alpha
                        << ", order \"" << order << "\""
                        << (centre == TransparencyMode::Copy ? ", centre picture opaque" : "");
                }
}

TEST_F(Scene, PrintZeroShowsNothingAndKeepsTheDirtyArea) {
    write("p.bmp", 200, 400, 0x00FF00);
    run("ld c,\":c;p.bmp\",0\nprint 0");
    EXPECT_EQ(shown(320, 300), 0u);
    // The area is the picture's rectangle plus one pixel, kept on the screen: 220 + 200 + 1 = 421
    // fits, but 80 + 400 + 1 = 481 is cut to 479. It survives because nothing has been presented
    // yet.
    EXPECT_EQ(state.screen.dirty.left, 220);
    EXPECT_EQ(state.screen.dirty.top, 80);
    EXPECT_EQ(state.screen.dirty.right, 421);
    EXPECT_EQ(state.screen.dirty.bottom, 479);
}

TEST_F(Scene, DirtyAreaUnitesAndStaysOnScreen) {
    state.screen.dirty = {};
    mark_dirty(state, 10, 20, 30, 40);
    mark_dirty(state, 5, 25, 20, 50);
    // The union takes the smaller left and top and the larger right and bottom of the two areas,
    // so it also covers pixels that neither of them marked.
    EXPECT_EQ(state.screen.dirty.left, 5);
    EXPECT_EQ(state.screen.dirty.top, 20);
    EXPECT_EQ(state.screen.dirty.right, 30);
    EXPECT_EQ(state.screen.dirty.bottom, 50);
    mark_dirty(state, -10, -10, 700, 500);
    EXPECT_EQ(state.screen.dirty.left, 0);
    EXPECT_EQ(state.screen.dirty.top, 0);
    // The limits are the last column and row, 639 and 479, not the width and height of the screen.
    EXPECT_EQ(state.screen.dirty.right, 639);
    EXPECT_EQ(state.screen.dirty.bottom, 479);
}

TEST_F(Scene, OnceAnimationStopsOnItsLastCell) {
    write_two_cells();
    // The third number of the tag selects an animation that runs once. With 100 ms for each cell,
    // a loop would be back at red by 200 ms, so the wait of 300 can tell the two apart.
    run("ld c,\":c/2,100,1;a.bmp\",1\nwait 300");
    EXPECT_EQ(state.scene.stand[StandCentre].surface.cell, 1);
    EXPECT_EQ(shown(320, 479), 0x0000FFu);
    // Shown by ld, then once for the cell change; the stopped animation is not redrawn.
    size_t cell_frames = 0;
    // One cell is 50 x 50, so the centre picture starts at 320 - 25 = 295 and 480 - 50 = 430.
    // Frames presented from that corner are the ones that show the picture.
    for (const PresentRecorder::Frame& f : recorder.frames)
        if (f.rect.left == 295 && f.rect.top == 430) ++cell_frames;
    EXPECT_EQ(cell_frames, 2u);
}

TEST_F(Scene, LoopAnimationCyclesThroughItsCells) {
    write_two_cells();
    // The wait ends between 200 and 300 ms, in the middle of the second red phase, and so not on a
    // cell change.
    run("ld c,\":c/2,100,0;a.bmp\",1\nwait 250");
    // Shown at 0 (red), blue after 100 ms, red again after 200 ms.
    EXPECT_EQ(shown(320, 479), 0xFF0000u);
}

}  // namespace
}  // namespace kaleid::test
