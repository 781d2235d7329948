// The shakes and the white-out on the virtual clock: the window's picture at
// each step, the steps' times, and the picture put back afterwards.
#include "graphics/shakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_script.h"
#include "support/present_recorder.h"
#include "support/surfaces.h"

namespace kaleid::test {
namespace {

// Runs the shaking and white-out statements on the virtual clock and works out from each
// whole-window present how far the picture was moved. SetUp puts a recorder in the backend's place
// and writes a grid picture whose pixels encode their own position. A test calls watch to install
// the callback, then shake to run the script, and afterwards reads the offsets and times gathered
// in steps. The variable %0 acts as the gate: presents count only while it is 1, which keeps the
// initial background out of the record.
class Shakes : public ::testing::Test {
protected:
    TestEngine engine;
    EngineState& state = engine.state();
    PresentRecorder recorder{*state.backend};

    // The offset of the picture from its resting place, positive to the right and downwards, with
    // the present's time in milliseconds.
    struct Step {
        int32_t dx, dy;
        int64_t time;
    };
    std::vector<Step> steps;

    // A background whose pixel (x, y) tells where it came from: red x mod 256,
    // green y mod 256, blue 1.
    void SetUp() override {
        state.backend = &recorder;
        // The constant blue keeps every pixel apart from black, even the one at (0, 0), so an
        // uncovered strip cannot be taken for picture.
        std::vector<uint32_t> px(640 * 480);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) px[static_cast<size_t>(y * 640 + x)] = (x & 0xFF) << 16 | (y & 0xFF) << 8 | 1;
        engine.dir().write_bytes("grid.bmp", write_bmp24(640, 480, px));
    }
    // Records the offset of every whole-window present made by the statements.
    void shake(const std::string& statements) {
        // The gate opens after bg has shown the grid, so the first recorded present belongs to the
        // statements under test.
        TestEngine::Outcome outcome = run_game(engine, "bg \":c;grid.bmp\",1\nmov %0,1\n" + statements);
        ASSERT_FALSE(outcome.error) << outcome.title << ": " << outcome.text;
    }
    // Must be called before shake. It replaces any earlier callback but does not empty steps, so
    // tests that loop clear the list themselves.
    void watch() {
        recorder.on_present = [this](size_t n) {
            if (state.variables.numeric[0] != 1) return;
            // The callback receives the number of frames so far, which makes the newest one n − 1.
            const PixelRect& r = recorder.frames[n - 1].rect;
            if (r.left != 0 || r.top != 0 || r.right != 639 || r.bottom != 479) return;
            const uint32_t v = rgb_at(state.screen.window_buffer, 320, 240);
            // (320, 240) shows source (320 − dx, 240 − dy); offsets stay within ±64.
            const int32_t sx = static_cast<int32_t>(v >> 16 & 0xFF), sy = static_cast<int32_t>(v >> 8 & 0xFF);
            // 320 mod 256 is 64, hence the 64 for x. The subtraction wraps in a byte and is read
            // back as signed: at dx = -32 the centre shows source column 352, red 96, and 64 − 96
            // gives -32 again.
            steps.push_back({static_cast<int8_t>(static_cast<uint8_t>(64 - sx)),
                             static_cast<int8_t>(static_cast<uint8_t>(240 - sy)), recorder.frames[n - 1].time});
        };
    }
    uint32_t shown(int32_t x, int32_t y) { return rgb_at(state.screen.window_buffer, x, y); }
};

TEST_F(Shakes, QuakeTakesTenRandomStepsOfAHundredMilliseconds) {
    watch();
    shake("quake 4,1000");
    // Ten shaken steps and one last present that puts the picture back.
    ASSERT_EQ(steps.size(), 11u);
    bool moved = false;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[i].dx % 4, 0);
        EXPECT_EQ(steps[i].dy % 4, 0);
        EXPECT_LE(std::abs(steps[i].dx), 12);
        EXPECT_LE(std::abs(steps[i].dy), 12);
        // A single random step may happen to be zero, so the test asks only that at least one of
        // the ten moved.
        moved = moved || steps[i].dx != 0 || steps[i].dy != 0;
        if (i > 0) {
            EXPECT_EQ(steps[i].time - steps[i - 1].time, 100);
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(steps[10].dx, 0);
    EXPECT_EQ(steps[10].dy, 0);
}

TEST_F(Shakes, ShortOrFlatQuakesOnlyCopyTheDisplay) {
    for (const char* statement : {"quake 4,99", "quake 0,1000", "quake -2,1000"}) {
        steps.clear();
        watch();
        shake(statement);
        // Quakes too short or without a positive amplitude still present the window once, unmoved.
        ASSERT_EQ(steps.size(), 1u) << statement;
        EXPECT_EQ(steps[0].dx, 0);
        EXPECT_EQ(steps[0].dy, 0);
    }
}

TEST_F(Shakes, HugeAmplitudesSwingAThousandCyclesInTheTimeAsked) {
    watch();
    shake("quakex 2000000000,16000");
    // A cycle has sixteen steps, and the extra present restores the picture. The cap on cycles
    // bounds the count whatever the amplitude, while the whole shake still lasts the 16000 ms
    // asked for.
    ASSERT_EQ(steps.size(), 16u * MaxShakeCycles + 1);
    EXPECT_EQ(steps.back().time - steps.front().time, 16000);
}

TEST_F(Shakes, DampedShakesSwingAndShrink) {
    struct Case {
        const char* statement;
        std::vector<int32_t> offsets;
        bool horizontal;
        int64_t step_ms;
    };
    // Two cycles in 640 ms make 32 steps of 20 ms, the first cycle peaking at 32 and the second at
    // 16. The closing 0 is the restored picture. Amplitudes of zero or less present nothing here,
    // unlike quake.
    const std::vector<Case> cases = {
        {"quakex 2,640",
         {0, 8, 16, 24, 32, 24, 16, 8, 0, -8, -16, -24, -32, -24, -16, -8,
          0, 4, 8, 12, 16, 12, 8, 4, 0, -4, -8, -12, -16, -12, -8, -4, 0},
         true, 20},
        {"quakey 1,160", {0, 3, 6, 9, 12, 9, 6, 3, 0, -3, -6, -9, -12, -9, -6, -3, 0}, false, 10},
        {"quakex 0,1000", {}, true, 0},
        {"quakey -3,1000", {}, false, 0},
    };
    for (const Case& c : cases) {
        steps.clear();
        watch();
        shake(c.statement);
        ASSERT_EQ(steps.size(), c.offsets.size()) << c.statement;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(c.horizontal ? steps[i].dx : steps[i].dy, c.offsets[i]) << c.statement << " step " << i;
            EXPECT_EQ(c.horizontal ? steps[i].dy : steps[i].dx, 0) << c.statement;
            // The interval before the final, restoring present is left out of the timing check.
            if (i > 0 && i + 1 < steps.size()) {
                EXPECT_EQ(steps[i].time - steps[i - 1].time, c.step_ms) << c.statement << " step " << i;
            }
        }
    }
}

TEST_F(Shakes, UncoveredStripsAreBlackAndThePictureIsRestoredAfter) {
    // Neither starting value matches what is expected below, so the test fails if the step it
    // looks for never comes.
    uint32_t left_edge = 1, right_edge = 1;
    recorder.on_present = [&](size_t) {
        if (state.variables.numeric[0] != 1) return;
        // Red 32 at the centre means source column 288, which picks out the step at the peak, 32
        // pixels to the right.
        if (rgb_at(state.screen.window_buffer, 320, 240) >> 16 == ((320 - 32) & 0xFF)) {
            // Column 31 is the last one uncovered at that offset. Column 639 shows source column
            // 607, whose red is 607 − 512 = 95.
            left_edge = rgb_at(state.screen.window_buffer, 31, 10);
            right_edge = rgb_at(state.screen.window_buffer, 639, 10);
        }
    };
    shake("quakex 2,640");
    EXPECT_EQ(left_edge, 0u);
    EXPECT_EQ(right_edge, ((639 - 32) & 0xFF) << 16 | 10 << 8 | 1u);
    for (int32_t y = 0; y < 480; y += 13)
        for (int32_t x = 0; x < 640; x += 11) ASSERT_EQ(shown(x, y), rgb_at(state.screen.display, x, y));
}

TEST_F(Shakes, FlushoutEndsOnWhiteAndTheNextPrintComposesOverIt) {
    engine.dir().write_bytes("r.bmp", write_solid_bmp24(10, 10, 0xFF0000));
    size_t frames = 0;
    // Counts presents of any size, not just whole-window ones, until the script sets %0 to 2.
    recorder.on_present = [&](size_t) { frames += state.variables.numeric[0] == 1; };
    shake("flushout 270\nmov %0,2\nlsp 1,\":c;r.bmp\",0,0\nprint 1");
    EXPECT_EQ(frames, 29u);
    // The white has to be in the background itself, not just in the window, or the next print
    // would bring the grid back around the sprite.
    EXPECT_EQ(rgb_at(state.screen.background, 300, 300), 0xFFFFFFu);
    EXPECT_EQ(shown(300, 300), 0xFFFFFFu);
    EXPECT_EQ(shown(5, 5), 0xFF0000u);
}

}  // namespace
}  // namespace kaleid::test
