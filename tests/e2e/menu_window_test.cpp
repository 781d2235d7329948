// The menu bar and full screen in a real window on a virtual X display
// (skipped where xvfb-run is missing): the bar is drawn above the game's
// picture, and switching to full screen and back leaves the picture as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/bmp_reader.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// The window's own picture, bar included, at exit.
RunResult run_with_window_shot(const GameDir& game, const std::string& shot, std::vector<std::string> args) {
    // Tests running side by side should not all try the same display. The number lies between 100
    // and 899; process 1234 gives 8638 % 800 = 638 and so display 738. If that one is taken, -a
    // makes xvfb-run look for a free one.
    std::string first_display = std::to_string(100 + (::getpid() * 7) % 800);
    std::vector<std::string> argv = {kXvfbRun, "-a", "-n", first_display, "-s", "-screen 0 1024x768x24",
                                     "/usr/bin/env", "SDL_AUDIODRIVER=dummy", "KALEID_WINDOW_SHOT=" + shot};
    // The caller's options are kept and detect_leaks=0 goes last, because a later setting
    // overrides an earlier one. The check for null is needed, as a std::string must not be built
    // from a null pointer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    argv.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    // env takes the first word without an equals sign as the program, so every variable has to be
    // in the list before this.
    argv.push_back(KALEID_BINARY_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(game.path());
    return run_program(argv);
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would leave the test running.
#define SKIP_WITHOUT_XVFB() \
    if (::access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << "no xvfb-run here"

// The same colour as the bg #3060a0 in the scripts below; the two have to change together.
constexpr uint32_t kBlue = 0x3060a0;

TEST(MenuWindow, TheBarLiesAboveThePicture) {
    SKIP_WITHOUT_XVFB();
    GameDir game, io;
    // The pictures go to a folder of their own, so the game's folder holds nothing but its script.
    game.write_script("0.txt", "*define\ngame\n*start\nbg #3060a0,1\nwait 300\nend\n");
    RunResult r = run_with_window_shot(game, io.file("shot.bmp"), {"--max-time", "20000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::optional<BmpPicture> shot = read_bmp24(io.read_bytes("shot.bmp"));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 640);
    // Whatever the window has beyond the picture's 480 rows is the bar: a height of 500 gives a
    // strip of 20, and row 20 is then the picture's first.
    int32_t strip = shot->height - 480;
    ASSERT_GE(strip, 12);
    ASSERT_LE(strip, 40);
    // The picture's top left and bottom right corners: the bar has pushed the picture down without
    // covering or cutting it.
    EXPECT_EQ(shot->at(0, strip), kBlue);
    EXPECT_EQ(shot->at(639, shot->height - 1), kBlue);
    // The items' characters: many shades in the strip, none of the picture's.
    std::set<uint32_t> shades;
    for (int32_t y = 0; y < strip; ++y)
        for (int32_t x = 0; x < 640; ++x) shades.insert(shot->at(x, y));
    EXPECT_GE(shades.size(), 8u);
    EXPECT_EQ(shades.count(kBlue), 0u);

    // The same picture without a menu: the window is exactly 480 high and the blue starts at row
    // 0.
    GameDir bare;
    bare.write_script("0.txt", "*define\ndeletemenu\ngame\n*start\nbg #3060a0,1\nwait 300\nend\n");
    RunResult no_bar = run_with_window_shot(bare, io.file("bare.bmp"), {"--max-time", "20000"});
    ASSERT_EQ(no_bar.exit_code, 0) << no_bar.err;
    std::optional<BmpPicture> plain = read_bmp24(io.read_bytes("bare.bmp"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->height, 480);
    EXPECT_EQ(plain->at(0, 0), kBlue);
}

TEST(MenuWindow, FullScreenAndBackKeepThePicture) {
    SKIP_WITHOUT_XVFB();
    GameDir game, io;
    std::string picture = "*define\ngame\n*start\nbg #3060a0,1\nlsp 1,\":s/24,24,0;#ffffff漢字\",100,200\nprint 1\n";
    game.write_script("0.txt", picture + "wait 200\nmenu_full\nwait 300\nmenu_window\nwait 300\nend\n");
    RunResult r = run_with_window_shot(game, io.file("after.bmp"),
                                       {"--max-time", "20000", "--screenshot", io.file("logical.bmp"),
                                        "--dump-state", io.file("dump.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    GameDir still;
    // The comparison run never leaves the window. It waits 800 in one go, the sum of the other
    // script's 200, 300 and 300.
    still.write_script("0.txt", picture + "wait 800\nend\n");
    RunResult s = run_with_window_shot(still, io.file("still.bmp"),
                                       {"--max-time", "20000", "--screenshot", io.file("still_logical.bmp")});
    ASSERT_EQ(s.exit_code, 0) << s.err;
    // The game's own picture must match byte for byte; the window's pixels, bar included, are
    // compared further down.
    EXPECT_EQ(io.read_bytes("logical.bmp"), io.read_bytes("still_logical.bmp"));
    std::optional<BmpPicture> after = read_bmp24(io.read_bytes("after.bmp"));
    std::optional<BmpPicture> before = read_bmp24(io.read_bytes("still.bmp"));
    ASSERT_TRUE(after && before);
    ASSERT_EQ(after->width, before->width);
    ASSERT_EQ(after->height, before->height);
    EXPECT_EQ(after->rgb, before->rgb);
    Json dump = parse_json(io.read_bytes("dump.json"));
    EXPECT_FALSE(dump["menu"]["fullscreen"].boolean);
}

TEST(MenuWindow, FullScreenFromTheCommandLine) {
    SKIP_WITHOUT_XVFB();
    GameDir game, io;
    game.write_script("0.txt", "*define\ngame\n*start\nbg #3060a0,1\nwait 300\nend\n");
    RunResult r = run_with_window_shot(game, io.file("full.bmp"),
                                       {"--fullscreen", "--max-time", "20000", "--dump-state", io.file("d.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The window takes the screen's size. (Xvfb has no window manager to
    // hand the window the whole screen, so its pixels are not looked at.)
    std::optional<BmpPicture> shot = read_bmp24(io.read_bytes("full.bmp"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1024);
    EXPECT_EQ(shot->height, 768);
    Json dump = parse_json(io.read_bytes("d.json"));
    EXPECT_TRUE(dump["menu"]["fullscreen"].boolean);
    // No menu command was posted here, so the mark on 40002 must come from the command line option
    // alone.
    std::vector<int> checked;
    for (const Json& id : dump["menu"]["checked"].items) checked.push_back(static_cast<int>(id.number));
    EXPECT_NE(std::find(checked.begin(), checked.end(), 40002), checked.end());
}

}  // namespace
}  // namespace kaleid::test
