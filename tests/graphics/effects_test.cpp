// Transition effects stepped on the virtual clock: what the window shows
// during and after each type, speed, skipping and the effect commands.
#include "graphics/effects.h"

#include <gtest/gtest.h>

#include <random>


#include "graphics/blend.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/present_recorder.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Start-up shows the black screen twice: when the window appears and at the
// game's reset.
constexpr size_t StartFrames = 2;

bool same_area(const Surface& a, const Surface& b, int32_t l, int32_t t, int32_t r, int32_t bottom) {
    for (int32_t y = t; y <= bottom; ++y)
        for (int32_t x = l; x <= r; ++x)
            if (rgb_at(a, x, y) != rgb_at(b, x, y)) return false;
    return true;
}

class Effects : public ::testing::Test {
protected:
    TestEngine engine;
    EngineState& state = engine.state();
    PresentRecorder recorder{*state.backend};

    void SetUp() override { state.backend = &recorder; }
    TestEngine::Outcome run(const std::string& statements, const std::string& define = "") {
        TestEngine::Outcome outcome = run_game(engine, statements, define);
        EXPECT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
        return outcome;
    }
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
    // Keeps a copy of the window after the n-th present of the game (1 is
    // the first after start-up's black screens).
    void snapshot_at(size_t n, Surface& out) {
        recorder.on_present = [this, n, &out](size_t count) {
            if (count == StartFrames + n) out = state.screen.window_buffer;
        };
    }
    size_t frames_so_far() const { return recorder.frames.size(); }
};

// Black to white over the whole screen: each type ends with the window equal
// to the composed picture, and its frames are counted on the virtual clock.
TEST_F(Effects, EveryTypeEndsWithTheComposedPicture) {
    engine.dir().write_bytes("mask.bmp", write_bmp24(4, 1, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}));
    struct Case {
        const char* effect;
        size_t min_frames;  // presents of the effect itself, end step included
    } cases[] = {{"2,160", 17},  {"3,160", 17},  {"4,160", 17},  {"5,160", 17},  {"6,480", 50},
                 {"7,480", 50},  {"8,420", 43},  {"9,420", 43},  {"10,256", 200}, {"11,160", 81},
                 {"12,160", 81}, {"13,160", 81}, {"14,160", 81}, {"15,256,\"mask.bmp\"", 3},
                 {"17,100", 7},  {"18,512,\"mask.bmp\"", 3}};
    for (const Case& c : cases) {
        TestEngine e;
        e.dir().write_bytes("mask.bmp", write_bmp24(4, 1, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}));
        PresentRecorder rec{*e.state().backend};
        e.state().backend = &rec;
        TestEngine::Outcome outcome = run_game(e, std::string("bg white,") + c.effect);
        ASSERT_FALSE(outcome.error) << c.effect << ": " << outcome.text;
        const ScreenState& s = e.state().screen;
        EXPECT_TRUE(same_area(s.window_buffer, s.compose, 0, 0, 639, 479)) << c.effect;
        EXPECT_TRUE(same_area(s.display, s.compose, 0, 0, 639, 479)) << c.effect;
        EXPECT_EQ(rgb_at(s.window_buffer, 321, 123), 0xFFFFFFu) << c.effect;
        EXPECT_GE(rec.frames.size(), c.min_frames + StartFrames) << c.effect;
    }
}

TEST_F(Effects, BlindsAfterStepK) {
    Surface after_step_3;
    snapshot_at(3, after_step_3);  // steps 0, 1, 2
    run("bg white,2,160");
    // Steps 0–2 copied columns 0, 1, 2 of every 16.
    for (int32_t x : {0, 1, 2, 16, 17, 18, 626}) EXPECT_EQ(rgb_at(after_step_3, x, 240), 0xFFFFFFu) << x;
    for (int32_t x : {3, 15, 19, 639}) EXPECT_EQ(rgb_at(after_step_3, x, 240), 0u) << x;
}

TEST_F(Effects, CrossFadeBlendsOneByteParityPerFrame) {
    Surface frame0, frame1;
    recorder.on_present = [&](size_t count) {
        if (count == StartFrames + 1) frame0 = state.screen.window_buffer;
        if (count == StartFrames + 2) frame1 = state.screen.window_buffer;
    };
    run("bg white,10,1000");
    const BlendTable& T = blend_table();
    // Frame 0 (a = 1) blends the even bytes of each row; x = 0 has bytes 0, 1, 2.
    const uint8_t* p = surface_pixel(frame0, 0, 10);
    EXPECT_EQ(p[0], T.t[1][255]);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], T.t[1][255]);
    // Frame 1 (a = 2) the odd ones; the even ones keep frame 0's value.
    const uint8_t* q = surface_pixel(frame1, 0, 10);
    EXPECT_EQ(q[0], T.t[1][255]);
    EXPECT_EQ(q[1], T.t[2][255]);
    EXPECT_EQ(shown(0, 10), 0xFFFFFFu);
}

TEST_F(Effects, CrossFadeOfAnEmptyDirtyAreaTakesItsTimeOverOnePixel) {
    run("resettimer\nprint 10,1000\ngettimer %1");
    EXPECT_GE(numeric(engine, 1), 1000);
    EXPECT_LE(numeric(engine, 1), 1100);
    size_t fade_frames = 0;
    for (const PresentRecorder::Frame& f : recorder.frames) {
        if (f.rect.left == 0 && f.rect.top == 0 && f.rect.right == 0 && f.rect.bottom == 0) ++fade_frames;
    }
    EXPECT_GE(fade_frames, 200u);
}

TEST_F(Effects, DurationFollowsSpeedAndSkipping) {
    struct Case {
        const char* setup;
        bool ctrl;
        int32_t min_ms, max_ms;
    } cases[] = {
        {"", false, 1020, 1100},                    // the full fade and effectblank
        {"seteffectspeed 1\n", false, 520, 580},    // half
        {"seteffectspeed 2\n", false, 0, 0},        // instant, no pause
        {"", true, 150, 190},                       // an eighth while Ctrl is held
    };
    for (const Case& c : cases) {
        TestEngine e;
        PresentRecorder rec{*e.state().backend};
        rec.ctrl = c.ctrl;
        e.state().backend = &rec;
        TestEngine::Outcome outcome =
            run_game(e, std::string(c.setup) + "resettimer\nbg white,10,1000\ngettimer %1");
        ASSERT_FALSE(outcome.error) << outcome.text;
        EXPECT_GE(numeric(e, 1), c.min_ms) << c.setup << c.ctrl;
        EXPECT_LE(numeric(e, 1), c.max_ms) << c.setup << c.ctrl;
        EXPECT_EQ(rgb_at(e.state().screen.window_buffer, 5, 5), 0xFFFFFFu);
    }
    // effectcut: skipping makes it instant.
    TestEngine e;
    PresentRecorder rec{*e.state().backend};
    rec.ctrl = true;
    e.state().backend = &rec;
    ASSERT_FALSE(run_game(e, "resettimer\nbg white,10,1000\ngettimer %1", "effectcut\n").error);
    EXPECT_EQ(numeric(e, 1), 0);
}

TEST_F(Effects, HeadlessEffectTimeIsVirtual) {
    engine.dir().write_bytes("m.bmp", write_solid_bmp24(4, 4, 0x808080));
    // Three one-second effects over one pixel take their full engine time on
    // the virtual clock (what they cost in real time is the scene bench's
    // business, not a test's).
    run("resettimer\nprint 10,1000\nprint 15,1000,\":c;m.bmp\"\nprint 2,1000\ngettimer %1");
    EXPECT_GE(engine.state().variables.numeric[1], 3000);
    EXPECT_LE(engine.state().variables.numeric[1], 3200);
}

// Headless, nothing looks at an effect's frames, and the effects whose
// frames follow from their level alone draw one only when it is looked at.
// A run stopped inside the effect must leave the window as a backend that
// watches every frame sees it, and the effect must take the same time.
TEST(EffectsHeadless, UnseenFramesLeaveTheWindowAsIfEveryFrameWereDrawn) {
    std::vector<uint32_t> picture(640 * 480), gradient(640 * 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            picture[static_cast<size_t>(y * 640 + x)] = static_cast<uint32_t>(x * 0x010203 + y * 0x030201) & 0xFFFFFF;
            gradient[static_cast<size_t>(y * 640 + x)] = static_cast<uint32_t>((x + y) * 255 / 1118) * 0x010101;
        }
    for (const char* effect : {"10,1000", "15,1000,\"mask.bmp\"", "18,1000,\"mask.bmp\""})
        for (int64_t stop : {800, 1300}) {  // the effect runs from 506 ms on
            Surface windows[2];
            for (bool watched : {true, false}) {
                BackendOptions options;
                options.max_time_ms = stop;
                TestEngine e(options);
                e.dir().write_bytes("a.bmp", write_bmp24(640, 480, picture));
                e.dir().write_bytes("mask.bmp", write_bmp24(640, 480, gradient));
                PresentRecorder recorder{*e.state().backend};
                if (watched) e.state().backend = &recorder;
                TestEngine::Outcome outcome =
                    run_game(e, "bg \"a.bmp\",2", std::string("effect 2,") + effect + "\n");
                ASSERT_EQ(outcome.stop, StopReason::Timeout) << effect;
                windows[watched ? 0 : 1] = e.state().screen.window_buffer;
            }
            EXPECT_TRUE(windows[0].pixels == windows[1].pixels) << "effect " << effect << " stopped at " << stop;
            // Stopped inside the effect: some pixels reached, some not.
            bool reached = false, unreached = false;
            for (int32_t y = 0; y < 480; y += 8)
                for (int32_t x = 0; x < 640; x += 8) {
                    const uint32_t shown = rgb_at(windows[1], x, y), want = picture[static_cast<size_t>(y * 640 + x)];
                    reached |= shown != 0;
                    unreached |= shown != want;
                }
            EXPECT_TRUE(reached && unreached) << "effect " << effect << " stopped at " << stop;
        }
}

TEST(EffectsHeadless, UnseenFramesTakeTheirTime) {
    TestEngine e;
    e.dir().write_bytes("m.bmp", write_solid_bmp24(4, 4, 0x808080));
    TestEngine::Outcome outcome =
        run_game(e, "resettimer\nprint 10,1000\nprint 15,1000,\":c;m.bmp\"\nprint 18,1000,\":c;m.bmp\"\ngettimer %1");
    ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    EXPECT_GE(numeric(e, 1), 3000);
    EXPECT_LE(numeric(e, 1), 3200);
}

TEST_F(Effects, MosaicOutKeepsTheOldPictureThenMosaicInShowsTheNew) {
    engine.dir().write_bytes("old.bmp", write_bmp24(640, 480, [] {
        std::vector<uint32_t> px(640 * 480);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 640) < 320 ? 0xFF0000 : 0x0000FF;
        return px;
    }()));
    Surface after16, first17;
    recorder.on_present = [&](size_t count) {
        if (count == StartFrames + 1 + 6) after16 = state.screen.window_buffer;
        if (count == StartFrames + 1 + 6 + 1) first17 = state.screen.window_buffer;
    };
    run("bg \"old.bmp\",1\nbg white,16,100\nbg black,17,100", "effectblank 0\n");
    // 16: the old picture in 160-pixel blocks; 17 starts from 160-pixel blocks
    // of the new one and ends on it.
    EXPECT_EQ(rgb_at(after16, 0, 0), 0xFF0000u);
    EXPECT_EQ(rgb_at(after16, 639, 0), 0x0000FFu);
    EXPECT_EQ(rgb_at(first17, 0, 0), 0u);
    EXPECT_EQ(shown(100, 100), 0u);
}

TEST_F(Effects, MosaicOutLeavesTheMosaicAndTheWholeScreenDirty) {
    engine.dir().write_bytes("old.bmp", write_bmp24(640, 480, [] {
        std::vector<uint32_t> px(640 * 480);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i % 640);
        return px;
    }()));
    run("bg \"old.bmp\",1\nbg white,16,100");
    // Last blocks are 160 wide, each the colour of its bottom-left pixel: column 0, 160, ...
    EXPECT_EQ(shown(0, 479), 0u);
    EXPECT_EQ(shown(159, 479), 0u);
    EXPECT_EQ(shown(160, 479), 160u);
    EXPECT_EQ(shown(639, 0), 480u);
    EXPECT_EQ(state.screen.dirty.left, 0);
    EXPECT_EQ(state.screen.dirty.right, 639);
    EXPECT_EQ(state.screen.dirty.bottom, 479);
}

TEST_F(Effects, HoldKeepsTheOldPicture) {
    run("bg white,90,100");
    EXPECT_EQ(shown(5, 5), 0u);
    EXPECT_EQ(rgb_at(state.screen.compose, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(state.screen.dirty.right, 639);
}

TEST_F(Effects, MaskWipeWithBlackAndWhiteMasks) {
    engine.dir().write_bytes("black.bmp", write_solid_bmp24(8, 8, 0x000000));
    engine.dir().write_bytes("white.bmp", write_solid_bmp24(8, 8, 0xFFFFFF));
    Surface first;
    snapshot_at(1, first);
    run("bg white,15,256,\"black.bmp\"");
    EXPECT_EQ(rgb_at(first, 300, 300), 0xFFFFFFu);  // all of it in the first frame

    TestEngine e;
    e.dir().write_bytes("white.bmp", write_solid_bmp24(8, 8, 0xFFFFFF));
    PresentRecorder rec{*e.state().backend};
    e.state().backend = &rec;
    std::vector<Surface> frames;
    rec.on_present = [&](size_t) { frames.push_back(e.state().screen.window_buffer); };
    ASSERT_FALSE(run_game(e, "bg white,15,256,\"white.bmp\"").error);
    ASSERT_GE(frames.size(), 3u);
    // Nothing changes until the end step (the last present).
    EXPECT_EQ(rgb_at(frames[frames.size() - 2], 300, 300), 0u);
    EXPECT_EQ(rgb_at(frames.back(), 300, 300), 0xFFFFFFu);
}

TEST_F(Effects, SoftMaskWipeFollowsTheGradient) {
    // A horizontal gradient mask: column x has mask 2x.
    std::vector<uint32_t> px(128);
    for (uint32_t x = 0; x < 128; ++x) px[x] = (2 * x) * 0x010101;
    engine.dir().write_bytes("grad.bmp", write_bmp24(128, 1, px));
    std::vector<Surface> frames;
    recorder.on_present = [&](size_t) { frames.push_back(state.screen.window_buffer); };
    run("bg white,18,512,\"grad.bmp\"", "effectblank 0\n");
    ASSERT_GE(frames.size(), 100u);
    // Frame k (t = k + 1): column 0 (mask 0) at e = t blends towards white
    // before column 100 (mask 200), which is still black.
    const Surface& f = frames[StartFrames + 100];  // t = 1 … 101
    EXPECT_EQ(rgb_at(f, 0, 0) & 0xFF, blend_table().t[101][255]);
    EXPECT_EQ(rgb_at(f, 100, 0), 0u);
    EXPECT_EQ(shown(100, 0), 0xFFFFFFu);
}

// Every frame of the soft wipe over two noise pictures against the rule
// itself, kept with a done-flag per pixel: a noise mask reaches every pixel
// at its own time, a gradient sweeps across rows whose runs are mostly not
// reached yet or done. The first rows of the screen are compared, all of
// their width.
TEST_F(Effects, SoftMaskWipeFramesFollowTheRule) {
    constexpr int32_t W = 640, H = 480, Rows = 8;
    std::mt19937 random(8);
    auto noise = [&](size_t n) {
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px) p = random() & 0xFFFFFF;
        return px;
    };
    const std::vector<uint32_t> before = noise(W * H), after = noise(W * H);
    const std::string old_file = write_bmp24(W, H, before), new_file = write_bmp24(W, H, after);
    std::vector<uint32_t> gradient(W);
    for (int32_t x = 0; x < W; ++x) gradient[x] = static_cast<uint32_t>(x * 255 / (W - 1)) * 0x010101;
    struct Mask {
        int32_t w, h;
        std::vector<uint32_t> px;
    } masks[] = {{37, 23, noise(37 * 23)}, {W, 1, gradient}};
    masks[0].px[0] = 0, masks[0].px[1] = 255;
    for (const Mask& mask : masks) {
        TestEngine game;
        game.dir().write_bytes("old.bmp", old_file);
        game.dir().write_bytes("new.bmp", new_file);
        game.dir().write_bytes("mask.bmp", write_bmp24(mask.w, mask.h, mask.px));
        PresentRecorder watch{*game.state().backend};
        game.state().backend = &watch;
        const BlendTable& T = blend_table();
        std::vector<uint32_t> want(before.begin(), before.begin() + W * Rows);
        std::vector<bool> done(want.size(), false);
        int32_t t = 0, mismatches = 0;
        const size_t first = StartFrames + 1;  // the old picture's own present
        watch.on_present = [&](size_t count) {
            if (count <= first || t >= 511) return;
            ++t;  // 512 ms over 512 levels: one level a frame
            for (int32_t y = 0; y < Rows; ++y)
                for (int32_t x = 0; x < W; ++x) {
                    const size_t i = static_cast<size_t>(y * W + x);
                    const int32_t e = t - static_cast<int32_t>(mask.px[(y % mask.h) * mask.w + x % mask.w] & 0xFF);
                    if (done[i]) continue;
                    if (e > 254) {
                        want[i] = after[i];
                        done[i] = true;
                    } else if (e > 0) {
                        uint32_t v = 0;
                        for (int c = 0; c < 24; c += 8)
                            v |= static_cast<uint32_t>(T.t[e][after[i] >> c & 0xFF] +
                                                       T.t[255 - e][before[i] >> c & 0xFF]) << c;
                        want[i] = v;
                    }
                    if (rgb_at(game.state().screen.window_buffer, x, y) != want[i] && mismatches++ < 5)
                        ADD_FAILURE() << "t " << t << " at " << x << "," << y;
                }
        };
        TestEngine::Outcome outcome = run_game(game, "bg \"old.bmp\",1\nbg \"new.bmp\",18,512,\"mask.bmp\"", "effectblank 0\n");
        EXPECT_FALSE(outcome.error) << outcome.text;
        EXPECT_EQ(t, 511);
        EXPECT_EQ(mismatches, 0) << "mask " << mask.w << " x " << mask.h;
    }
}

TEST_F(Effects, EffectNumbersFromTheTable) {
    run("bg white,3\nmov %1,1\nbg black,0", "effect 3,2,160\neffectblank 0\n");
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);  // effect 0 showed nothing
    EXPECT_EQ(state.screen.dirty.right, 639);
}

TEST_F(Effects, Errors) {
    expect_errors({
        {"bg white,7", "エラー", "未定義のエフェクトを使いました"},
        {"bg white,256", "エラー", "未定義のエフェクトを使いました"},
        {"bg white,-1", "エラー", "未定義のエフェクトを使いました"},
        {"bg white,19,100", "エラー", "不正なエフェクト番号です。EFFECT命令をチェックしてください。"},
        {"bg white,99,100,\"lib/x\"", "エラー", "エフェクトに指定したDLLが不正です"},
        {"geteffectspeed 1", "構文エラー", "geteffectspeedの第一引数は数字変数です。"},
    });
    TestEngine e;
    TestEngine::Outcome outcome = run_game(e, "", "effect 1,10,500\n");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.title, "パラメータエラー");
    EXPECT_NE(outcome.text.find("effect命令の第一パラメータは2～255です。"), std::string::npos);
}

TEST_F(Effects, SpeedAndWindowEffectCommands) {
    run("seteffectspeed 1\ngeteffectspeed %2\nwindoweffect 18,300,\"m.bmp\"", "effectblank 12\neffect 200,15,400,\"m.bmp\"\n");
    EXPECT_EQ(numeric(engine, 2), 1);
    EXPECT_EQ(state.effects.window.type, 18);
    EXPECT_EQ(state.effects.window.duration, 300);
    EXPECT_EQ(to_utf8(state.effects.window.image), "m.bmp");
    EXPECT_EQ(state.effects.blank, 12);
    EXPECT_EQ(state.effects.table[200].type, 15);
    EXPECT_EQ(state.effects.table[200].duration, 400);
}

TEST_F(Effects, ZeroDurationFadeIsInstant) {
    run("resettimer\nbg white,10,0\ngettimer %1", "effectblank 0\n");
    EXPECT_EQ(numeric(engine, 1), 0);
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);
}

TEST_F(Effects, ZeroSizedMaskDoesNotHang) {
    engine.dir().write_bytes("m.bmp", write_solid_bmp24(4, 4, 0xFFFFFF));
    // Four cells of a four-pixel picture in mode alpha draw zero pixels wide.
    run("bg white,15,100,\":c/8,100,0;m.bmp\"");
    EXPECT_EQ(shown(5, 5), 0xFFFFFFu);
}

}  // namespace
}  // namespace kaleid::test

namespace kaleid::test {
namespace {

TEST(EffectMosaic, BlocksAlignToTheBottomLeftCornerAt400x300) {
    TestEngine engine;
    std::vector<uint32_t> px(400 * 300);
    for (uint32_t y = 0; y < 300; ++y)
        for (uint32_t x = 0; x < 400; ++x) px[y * 400 + x] = (y / 2) << 8 | (x / 2);
    engine.dir().write_bytes("old.bmp", write_bmp24(400, 300, px));
    engine.load(";mode400\n*define\neffectblank 0\ngame\n*start\nbg \"old.bmp\",1\nbg white,16,100\nend\n");
    ASSERT_FALSE(engine.run().error);
    const Surface& w = engine.state().screen.window_buffer;
    ASSERT_EQ(w.width, 400);
    // 160-pixel blocks from the bottom row up: rows 299…140, then the cut block 139…0,
    // each the colour of its bottom-left pixel.
    EXPECT_EQ(rgb_at(w, 0, 299), (149u << 8) | 0u);
    EXPECT_EQ(rgb_at(w, 159, 140), (149u << 8) | 0u);
    EXPECT_EQ(rgb_at(w, 0, 139), (69u << 8) | 0u);
    EXPECT_EQ(rgb_at(w, 160, 0), (69u << 8) | 80u);
    EXPECT_EQ(rgb_at(w, 399, 0), (69u << 8) | 160u);
}

}  // namespace
}  // namespace kaleid::test
