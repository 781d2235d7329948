// A background and a standing picture shown through effects by the real
// binary; the screenshot is the window at the end.
#include <gtest/gtest.h>

#include "support/bmp_writer.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Reads a pixel as 0xRRGGBB from a 640×480, 24-bit BMP. Rows are stored bottom up, so y 0 starts
// at 54 + 479 × 1920 = 919734; 1920 bytes is a multiple of four, so no row padding enters the sum.
// The casts stop bytes above 0x7F from sign-extending.
uint32_t screenshot_pixel(const std::string& bmp, int32_t x, int32_t y) {
    const size_t at = 54 + static_cast<size_t>(479 - y) * 640 * 3 + static_cast<size_t>(x) * 3;
    return static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
           static_cast<uint8_t>(bmp[at + 2]) << 16;
}

TEST(SceneE2e, BackgroundAndStandingPictureReachTheScreenshot) {
    GameDir game;
    game.write_bytes("bg.bmp", write_bmp24(320, 240, std::vector<uint32_t>(320 * 240, 0x2040C0)));
    game.write_bytes("p.bmp", write_bmp24(100, 200, std::vector<uint32_t>(100 * 200, 0xE0A000)));
    game.write_script("0.txt",
                      "*define\neffect 2,10,400\neffect 3,2,160\ngame\n*start\n"
                      "bg \"bg.bmp\",2\nld c,\":c;p.bmp\",3\nwait 100\nend\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--screenshot", io.file("shot.bmp")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string bmp = io.read_bytes("shot.bmp");
    ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
    EXPECT_EQ(screenshot_pixel(bmp, 0, 0), 0u);
    // The 320×240 background is centred, so its top left corner is (160, 120).
    EXPECT_EQ(screenshot_pixel(bmp, 160, 120), 0x2040C0u);
    EXPECT_EQ(screenshot_pixel(bmp, 200, 300), 0x2040C0u);
    EXPECT_EQ(screenshot_pixel(bmp, 320, 479), 0xE0A000u);
    // The 100×200 picture is centred on x 320 and stands on the bottom edge: its corner is (270,
    // 280), and one pixel to the left the background shows.
    EXPECT_EQ(screenshot_pixel(bmp, 270, 280), 0xE0A000u);
    EXPECT_EQ(screenshot_pixel(bmp, 269, 280), 0x2040C0u);
}

}  // namespace
}  // namespace kaleid::test
