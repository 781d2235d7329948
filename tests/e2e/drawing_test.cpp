// Drawing and filters played by the real binary: the script's screenshot
// against the window's, a shaken and tinted screen put back, and the errors.
#include <gtest/gtest.h>

#include <optional>

#include "support/bmp_reader.h"
#include "support/bmp_writer.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

TEST(DrawingE2e, ScriptScreenshotEqualsTheWindowAfterAQuakeUnderAFilter) {
    GameDir game;
    game.write_bytes("bg.bmp", write_bmp24(320, 240, std::vector<uint32_t>(320 * 240, 0x2040C0)));
    game.write_script("0.txt",
                      "*define\ngame\n*start\n"
                      "bg \"bg.bmp\",1\nbar 3,30,10,460,300,10,100,#ff8000\nmonocro #ffe0b0\nprint 1\n"
                      "quake 3,400\nquakey 2,320\nflushout 0\nbg \"bg.bmp\",1\n"
                      "getscreenshot 640,480\nsavescreenshot \"shot.bmp\"\nend\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--screenshot", io.file("window.bmp")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::optional<BmpPicture> script = read_bmp24(game.read_bytes("shot.bmp"));
    std::optional<BmpPicture> window = read_bmp24(io.read_bytes("window.bmp"));
    ASSERT_TRUE(script && window);
    EXPECT_EQ(script->rgb, window->rgb);
    // Tinted: the grey of 0x2040C0 is 96; the bar lies over the filter, untinted.
    EXPECT_EQ(window->at(320, 240), (96 * 0xFF / 255) << 16 | (96 * 0xE0 / 255) << 8 | (96 * 0xB0 / 255));
    EXPECT_EQ(window->at(10, 460), 0xFF8000u);
    EXPECT_EQ(window->at(0, 0), 0u);
}

TEST(DrawingE2e, OutOfRangeIndicesEndTheRunWithAnError) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nprnum 120,1,0,0,8,8,#ffffff\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("prnum"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kaleid::test
