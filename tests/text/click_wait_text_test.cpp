// Click and page waits inside typed text: the cursors drawn after the last
// character, the pixels under them restored, the page started anew; a click
// finishing a slow segment at once.
#include <gtest/gtest.h>

#include <map>

#include "platform/fonts.h"
#include "support/bmp_writer.h"
#include "support/forwarding_backend.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Keeps copies of the window at chosen engine times.
class WindowSnapshots : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    std::vector<int64_t> times;
    std::map<int64_t, std::vector<uint8_t>> shots;
    PixelView view;

    void present(const PixelView& v, const PixelRect& changed) override {
        view = v;
        ForwardingBackend::present(v, changed);
    }
    void sleep_ms(int32_t ms) override {
        ForwardingBackend::sleep_ms(ms);
        for (int64_t t : times)
            if (!shots.count(t) && now_ms() >= t && view.data)
                shots[t].assign(view.data, view.data + static_cast<size_t>(view.stride) * view.height);
    }
    // Red, green, blue at (x, y) from the top of a snapshot.
    std::array<int, 3> pixel(int64_t t, int x, int y) const {
        const std::vector<uint8_t>& s = shots.at(t);
        const uint8_t* p = s.data() + static_cast<size_t>(view.height - 1 - y) * view.stride + x * 3;
        return {p[2], p[1], p[0]};
    }
};

// A 3-cell cursor of 8 × 8 cells in one colour; the top-left pixel is the
// transparent colour of the `l` mode.
std::string cursor_bmp(uint32_t rgb) {
    std::vector<uint32_t> pixels(24 * 8, rgb);
    pixels[0] = 0x000000;
    return write_bmp24(24, 8, pixels);
}

class ClickWaitText : public ::testing::Test {
protected:
    void SetUp() override { set_glyph_source_for_tests(&synthetic_); }
    void TearDown() override { set_glyph_source_for_tests(nullptr); }
    SyntheticGlyphSource synthetic_;
};

TEST_F(ClickWaitText, CursorsAfterTheTextAndThePagesBackground) {
    GameDir io;
    io.write_bytes("input.txt", "at 1500 click\nat 2500 click\n");
    TestEngine engine{BackendOptions{-1, false, io.file("input.txt"), ""}};
    WindowSnapshots window{*engine.state().backend};
    engine.state().backend = &window;
    window.times = {1000, 2000, 3000};
    engine.dir().write_bytes("cursor0.bmp", cursor_bmp(0xFF0000));
    engine.dir().write_bytes("cursor1.bmp", cursor_bmp(0x0000FF));
    engine.load("*define\ngame\n*start\nsetwindow 0,0,10,4,8,8,0,0,0,0,0,#ffffff,0,0,639,479\nａｂｃ@ｄｅ\\\nwait 1000\nend\n");
    TestEngine::Outcome outcome = engine.run();
    engine.state().backend = &window.inner();
    ASSERT_EQ(outcome.stop, StopReason::End) << outcome.text;
    ASSERT_EQ(window.shots.size(), 3u);
    // The click wait's cursor stands right after "ａｂｃ" (column 3, x = 24).
    EXPECT_EQ(window.pixel(1000, 24 + 4, 4), (std::array<int, 3>{255, 0, 0}));
    // After the click the cursor gives way to "ｄ" typed in its cell; the page
    // wait's cursor follows "ｄｅ".
    EXPECT_EQ(window.pixel(2000, 24 + 4, 4), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(window.pixel(2000, 40 + 4, 4), (std::array<int, 3>{0, 0, 255}));
    // The synthetic glyph of "ａ" covers its cell (inset by a glyph pixel).
    EXPECT_GT(window.pixel(2000, 4, 4)[0], 0);
    // The page wait ended in a new page: text and cursor are gone.
    EXPECT_EQ(window.pixel(3000, 40 + 4, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(window.pixel(3000, 4, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(engine.state().text_window.column, 0);
    EXPECT_EQ(engine.state().text_window.line, 0);
}

TEST_F(ClickWaitText, AClickFinishesTheSegmentAtOnce) {
    GameDir io;
    io.write_bytes("input.txt", "at 700 click\n");
    TestEngine engine{BackendOptions{-1, false, io.file("input.txt"), ""}};
    // Ten characters at 100 ms each would take a second.
    engine.load(
        "*define\ngame\n*start\nsetwindow 0,0,20,4,8,8,0,0,100,0,0,#ffffff,0,0,639,479\nresettimer\n"
        "ａｂｃｄｅｆｇｈｉｊ\ngettimer %1\nend\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_EQ(outcome.stop, StopReason::End) << outcome.text;
    EXPECT_LT(engine.state().variables.numeric[1], 400);
    EXPECT_GT(engine.state().variables.numeric[1], 150);
}

}  // namespace
}  // namespace kaleid::test
