// The lookback screen as a player uses it: the wheel, the paging keys, the
// buttons and leaving again, seen in screenshots taken while it is open.
// The run starts its game about 500 ms in; the pages are committed at once
// and the third page waits for a click from then on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/bmp_reader.h"
#include "support/bmp_writer.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Two logged pages and a third on the screen, in a window at (10, 10)–(629, 199)
// that leaves the black screen as it is.
const char* const Pages =
    "setwindow 20,20,20,4,26,26,0,2,0,0,0,#ffffff,10,10,629,199\n"
    "ああ\ntextclear\nいい\ntextclear\nうう@\nmov %1,1\nend\n";

struct Shot {
    int exit_code = -1;
    BmpPicture picture;
    std::string err;
};

// Plays until `stop_ms` and takes the screenshot there.
Shot shoot(const std::string& define, const std::string& input, int32_t stop_ms = 2500,
           const std::string& script = Pages, bool with_buttons = false) {
    GameDir game;
    if (with_buttons) {
        game.write_bytes("uon.bmp", write_solid_bmp24(16, 16, 0x0000FF));
        game.write_bytes("uoff.bmp", write_solid_bmp24(16, 16, 0x00FF00));
        game.write_bytes("don.bmp", write_solid_bmp24(16, 16, 0xFF00FF));
        game.write_bytes("doff.bmp", write_solid_bmp24(16, 16, 0x00FFFF));
    }
    game.write_script("0.txt", "*define\nlookbackcolor #ff0000\n" + define + "game\n*start\n" + script);
    game.write_bytes("input.txt", input);
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", std::to_string(stop_ms),
                                    "--screenshot", game.file("shot.bmp")});
    Shot shot{r.exit_code, {}, r.err};
    if (std::optional<BmpPicture> p = read_bmp24(game.read_bytes("shot.bmp"))) shot.picture = *p;
    return shot;
}

// Pixels of the text rows that are reddish (the lookback colour) or white (the page's own colour).
struct Ink {
    int32_t red = 0, white = 0;
};

Ink ink(const BmpPicture& p) {
    Ink k;
    for (int32_t y = 20; y < 130; ++y)
        for (int32_t x = 20; x < 560; ++x) {
            uint32_t c = p.at(x, y);
            uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            k.red += r > 100 && g == 0 && b == 0;
            k.white += r > 200 && g > 200 && b > 200;
        }
    return k;
}

bool same_text(const BmpPicture& a, const BmpPicture& b) {
    for (int32_t y = 20; y < 130; ++y)
        for (int32_t x = 20; x < 560; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

class Lookback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        normal_ = shoot("", "").picture;
        newest_ = shoot("", "at 1000 wheel up\n").picture;
        older_ = shoot("", "at 1000 wheel up\nat 1100 wheel up\n").picture;
    }
    static BmpPicture normal_, newest_, older_;
};

BmpPicture Lookback::normal_, Lookback::newest_, Lookback::older_;

TEST_F(Lookback, TheWheelShowsTheLoggedPagesInTheLookbackColour) {
    ASSERT_EQ(normal_.width, 640);
    ASSERT_EQ(newest_.width, 640);
    ASSERT_EQ(older_.width, 640);
    Ink n = ink(normal_), a = ink(newest_), b = ink(older_);
    EXPECT_GT(n.white, 20);
    EXPECT_EQ(n.red, 0);
    EXPECT_GT(a.red, 20);  // the newest logged page, without the page on the screen
    EXPECT_EQ(a.white, 0);
    EXPECT_GT(b.red, 20);
    EXPECT_EQ(b.white, 0);
    EXPECT_FALSE(same_text(newest_, older_));
}

TEST_F(Lookback, NavigationPaths) {
    enum Seen { Normal, Newest, Older };
    struct Case {
        const char* input;  // after the wheel turn that opens it at 1000
        Seen seen;
    };
    for (const Case& c : std::vector<Case>{
             {"", Newest},
             {"at 1200 key pageup\n", Older},
             {"at 1200 key up\n", Older},
             {"at 1200 key up\nat 1400 key up\n", Older},  // the oldest page stays
             {"at 1200 wheel up\nat 1400 wheel up\n", Older},
             {"at 1200 key up\nat 1400 key down\n", Newest},
             {"at 1200 key up\nat 1400 key pagedown\n", Newest},
             {"at 1200 key down\n", Normal},  // at the newest page Down leaves
             {"at 1200 wheel down\n", Normal},
             {"at 1200 wheel up\nat 1400 wheel down\nat 1600 wheel down\n", Normal},
             {"at 1200 rclick 300 300\n", Normal},
             {"at 1200 key escape\n", Normal},
             {"at 1200 key up\nat 1400 down down\n", Normal},  // held: newer, and 125 ms on it leaves
             {"at 1200 key up\nat 1400 down down\nat 1450 up down\n", Newest},
         }) {
        Shot shot = shoot("", std::string("at 1000 wheel up\n") + c.input);
        ASSERT_EQ(shot.exit_code, 3) << c.input << shot.err;
        const BmpPicture& expected = c.seen == Normal ? normal_ : c.seen == Newest ? newest_ : older_;
        EXPECT_TRUE(same_text(shot.picture, expected)) << c.input;
    }
}

TEST_F(Lookback, AClickElsewhereLeavesAndTheWaitGoesOn) {
    GameDir game;
    game.write_script("0.txt", std::string("*define\ngame\n*start\n") + Pages);
    game.write_bytes("input.txt", "at 1000 wheel up\nat 1200 click 300 300\nat 1400 click 300 300\n");
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "5000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 1);
}

TEST_F(Lookback, LookbackoffLogsNothingAndTheWheelDoesNothing) {
    std::string script = std::string("lookbackoff\n") + Pages;
    Shot shot = shoot("", "at 1000 wheel up\n", 2500, script);
    ASSERT_EQ(shot.exit_code, 3) << shot.err;
    EXPECT_TRUE(same_text(shot.picture, normal_));
    EXPECT_EQ(ink(shot.picture).red, 0);
}

TEST_F(Lookback, RlookbackOpensItWithTheRightClick) {
    Shot shot = shoot("rlookback\n", "at 1000 rclick 300 300\n");
    ASSERT_EQ(shot.exit_code, 3) << shot.err;
    EXPECT_TRUE(same_text(shot.picture, newest_));
}

TEST_F(Lookback, ButtonsShowWhereAPageLiesAndLightUpUnderThePointer) {
    // The older button's top right at the window's top right, the newer one's
    // at its bottom right.
    const std::string define = "lookbackbutton \":c;uon.bmp\",\":c;uoff.bmp\",\":c;don.bmp\",\":c;doff.bmp\"\n";
    struct Case {
        const char* input;
        uint32_t older, newer;  // the colours at the two corners
    };
    for (const Case& c : std::vector<Case>{
             {"", 0x00FF00, 0x000000},
             {"at 1200 move 620 15\n", 0x0000FF, 0x000000},
             {"at 1200 key up\n", 0x000000, 0x00FFFF},
             {"at 1200 key up\nat 1400 move 620 190\n", 0x000000, 0xFF00FF},
             {"at 1200 click 620 15\n", 0x000000, 0x00FFFF},               // a click on a lit button turns the page
             {"at 1200 click 620 15\nat 1400 click 620 190\n", 0x00FF00, 0x000000},
         }) {
        Shot shot = shoot(define, std::string("at 1000 wheel up\n") + c.input, 2500, Pages, true);
        ASSERT_EQ(shot.exit_code, 3) << c.input << shot.err;
        ASSERT_EQ(shot.picture.width, 640);
        EXPECT_EQ(shot.picture.at(620, 15), c.older) << c.input;
        EXPECT_EQ(shot.picture.at(620, 190), c.newer) << c.input;
        EXPECT_EQ(shot.picture.at(612, 15), 0u) << c.input;  // left of the button
    }
}

TEST_F(Lookback, SpriteButtonsShowTheirCells) {
    // Two-cell sprites: cell 0 normal, cell 1 lit.
    GameDir game;
    std::vector<uint32_t> cells(32 * 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) cells[static_cast<size_t>(y) * 32 + x] = x < 16 ? 0x00FF00 : 0x0000FF;
    game.write_bytes("arrow.bmp", write_bmp24(32, 16, cells));
    game.write_script("0.txt", std::string("*define\nlookbacksp 5,6\ngame\n*start\n") +
                                   "lsph 5,\":c/2,0,3;arrow.bmp\",300,300\nlsph 6,\":c/2,0,3;arrow.bmp\",400,300\n" +
                                   Pages);
    game.write_bytes("input.txt", "at 1000 wheel up\nat 1200 move 305 305\n");
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "2500", "--screenshot",
                                    game.file("shot.bmp")});
    ASSERT_EQ(r.exit_code, 3) << r.err;
    std::optional<BmpPicture> p = read_bmp24(game.read_bytes("shot.bmp"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->at(305, 305), 0x0000FFu);  // the older button, lit
    EXPECT_EQ(p->at(405, 305), 0x000000u);  // no newer page: hidden
}

}  // namespace
}  // namespace kaleid::test
