// Choices as a player makes them with the scripted input: the mouse over
// the options, Up, Down and Enter, the right click and the wheel; the jump,
// call or number that follows; the custom choice a game lays out itself.
// The run starts its game about 500 ms in, so inputs come after that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_dir.h"
#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

// Plays short scripts with timed input lines and judges them by the exit status and the variables
// left in the state dump. The scripts note their progress in numbered variables, so a test can
// tell an answered choice from one passed by and a return behind the choice from a jump. Input is
// in window pixels; the line helpers and the literal coordinates rest on the same window origin
// and line height. The last test looks at the screen instead: it leaves a choice open until the
// time limit and counts pixels by colour in the screenshot.
double numeric(const Played& p, int n) { return dumped_numeric(p, n); }

// The default window: cells of 26 × 28 from (21, 16); a choice on an empty
// page starts at line 0, so option k's first line spans y 16 + 28k … +27.
int32_t line_y(int32_t line) { return 16 + 28 * line + 10; }

std::string click_at_line(int32_t line, int32_t at_ms = 1000) {
    return "at " + std::to_string(at_ms) + " click 30 " + std::to_string(line_y(line)) + "\n";
}

TEST(Choices, EmptyOptionsAreDroppedAndIndicesCountTheShownOnes) {
    struct Case {
        std::string statement;
        int32_t line_clicked;
        int32_t expected;  // %1 afterwards
    };
    // The end in front of the labels stops the selnum case, which goes on behind the choice
    // instead of jumping. The selgosub case stops at the end under its label and so needs no
    // return.
    const std::string labels = "\nend\n*a\nmov %1,1\nend\n*b\nmov %1,2\nend\n*c\nmov %1,3\nend\n";
    for (const Case& c : std::vector<Case>{
             {"select \"あ\",*a,\"\",*b,\"う\",*c", 1, 3},
             {"select \"\",*a,\"い\",*b,\"う\",*c", 0, 2},
             {"select \"\",*a,\"い\",*b,\"う\",*c", 1, 3},
             {"select \"あ\",*a,\n  \"い\",*b\n  ,\"う\",*c", 2, 3},
             {"selnum %1,\"\",\"い\",\"\",\"え\"", 1, 1},
             {"selgosub \"\",*a,\"い\",*b", 0, 2},
         }) {
        Played p = play_scripted("", c.statement + labels, click_at_line(c.line_clicked));
        ASSERT_EQ(p.exit_code, 0) << c.statement << "\n" << p.err;
        EXPECT_EQ(numeric(p, 1), c.expected) << c.statement;
    }
}

// Four times Down visits options 0, 1, 2 and, wrapping, 0 again. Up with nothing hovered starts
// from the other end, at option 2.
TEST(Choices, KeyboardMovesThePointerWrapsAndEnterDecides) {
    struct Case {
        std::vector<std::string> keys;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {{"down"}, 0},                 // nothing hovered: Down goes to the first option
             {{"down", "down"}, 1},
             {{"down", "up"}, 2},           // and Up from there wraps to the last
             {{"up"}, 2},
             {{"down", "down", "down", "down"}, 0},
         }) {
        std::string input;
        int32_t at = 1000;
        for (const std::string& key : c.keys) {
            input += "at " + std::to_string(at) + " key " + key + "\n";
            at += 200;
        }
        // Enter comes 200 ms after the last key: with two keys at 1000 and 1200 it falls at 1400,
        // when the pointer has already moved.
        input += "at " + std::to_string(at) + " key return\n";
        Played p = play_scripted("", "selnum %1,\"あ\",\"い\",\"う\"\nmov %2,1\nend\n", input);
        ASSERT_EQ(p.exit_code, 0) << input << p.err;
        EXPECT_EQ(numeric(p, 1), c.expected) << input;
        // An answer of 0 looks like a %1 that was never written, so %2 shows that the script got
        // past the choice.
        EXPECT_EQ(numeric(p, 2), 1);
    }
}

TEST(Choices, EnterOrAClickWithNothingHoveredChoosesNothing) {
    Played p = play_scripted("", "selnum %1,\"あ\",\"い\"\nmov %2,1\nend\n",
                             "at 1000 key return\nat 1200 click 400 400\nat 1400 click 30 50\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 1), 1);
}

TEST(Choices, EveryLineOfAWrappedOptionIsItsHoverArea) {
    // Four columns: option 0 takes lines 0–1, option 1 line 2, option 2
    // lines 3–4 (exactly full, so no empty line after it).
    const std::string window = "setwindow 21,16,4,10,26,26,0,2,0,1,1,#000000,0,0,639,479\n";
    const std::string choice = "selnum %1,\"あいうえおか\",\"きく\",\"さしすせそたちつ\"\nmov %2,1\nend\n";
    struct Case {
        int32_t x, line, expected;
    };
    // Option 0 has six characters, so its second line holds two and ends at x 72. The click at x
    // 120 still takes it, because the area is as wide as the full first line, 21 to 124.
    for (const Case& c : std::vector<Case>{{30, 0, 0}, {120, 1, 0}, {30, 2, 1}, {30, 3, 2}, {100, 4, 2}}) {
        std::string input = "at 1000 click " + std::to_string(c.x) + " " + std::to_string(line_y(c.line)) + "\n";
        Played p = play_scripted("", window + choice, input);
        ASSERT_EQ(p.exit_code, 0) << input << p.err;
        EXPECT_EQ(numeric(p, 1), c.expected) << input;
    }
    // Line 5 lies below the last option, x 126 right of the widest first line.
    for (const std::string& input : {"at 1000 click 30 " + std::to_string(line_y(5)) + "\n",
                                     std::string("at 1000 click 126 ") + std::to_string(line_y(0)) + "\n"}) {
        Played p = play_scripted("", window + choice, input);
        // Status 3 is the time limit: the click chose nothing and the choice was still open.
        EXPECT_EQ(p.exit_code, 3) << input;
    }
}

// %2 is written only behind the selgosub, so 20 there needs both the call of *two and the return
// from it.
TEST(Choices, SelgosubCallsAndReturnsBehindTheChoice) {
    Played p = play_scripted("",
                             "selgosub \"あ\",*one,\"い\",*two\nmov %2,%1\nend\n"
                             "*one\nmov %1,10\nreturn\n*two\nmov %1,20\nreturn\n",
                             click_at_line(1));
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 2), 20);
}

TEST(Choices, AChoiceEndsSkipModeAndWaitsForItsOption) {
    // The key at 700 gets the script past the click command and the timer restarts there. The
    // choice then has to hold until the click at 1500, about 800 ms later; the limit of 600 leaves
    // some slack. Had skipping gone through the choice, %2 would be near 0.
    Played p = play_scripted("", "click\nresettimer\nselnum %1,\"あ\",\"い\"\ngettimer %2\nisskip %3\nend\n",
                             "at 700 key n\nat 1500 click 30 50\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 1), 1);
    EXPECT_GE(numeric(p, 2), 600);
    EXPECT_EQ(numeric(p, 3), 0);
}

TEST(Choices, RightClickRunsTheRgosubRoutineAndTheWheelLeavesTheChoiceAsItWas) {
    // The right click lands on option 1, yet %1 stays 0. The return from *menu continues behind
    // the selnum, which is why %5 is set although no option was taken.
    Played menu = play_scripted("rgosub *menu\n",
                                "selnum %1,\"あ\",\"い\"\nmov %5,77\nend\n*menu\nmov %6,1\nreturn\n",
                                "at 1000 rclick 30 50\n");
    ASSERT_EQ(menu.exit_code, 0) << menu.err;
    EXPECT_EQ(numeric(menu, 6), 1);
    EXPECT_EQ(numeric(menu, 5), 77);
    EXPECT_EQ(numeric(menu, 1), 0);
    // With no rgosub routine set, the right click, the wheel and Escape must not end the choice;
    // the click at 1400 still finds it open and answers 1.
    Played plain = play_scripted("", "selnum %1,\"あ\",\"い\"\nend\n",
                                 "at 1000 rclick 30 50\nat 1100 wheel up\nat 1200 key escape\nat 1400 click 30 50\n");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(numeric(plain, 1), 1);
}

TEST(Choices, AutoClickTakesTheFirstOption) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nselect \"あ\",*a,\"い\",*b\n*a\nmov %1,1\nend\n*b\nmov %1,2\nend\n");
    // No input is scripted, so the option has to answer the choice by itself. The time limit turns
    // a choice that stays open into status 3 instead of an endless run.
    RunResult r = run_kaleid(game, {"--auto-click", "--max-time", "60000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 1);
}

// ---- the custom choice -----------------------------------------------------------

const std::string kCustomChoice =
    "ページの文@\ngetnextline %8,%7\n"
    "csel \"北へ\",*north,\"\",*nowhere,\"南へ\",*south\n"
    "*customsel\n"
    "getcselnum %1\ngetcselstr $1,1\n"
    "cselbtn 0,10,100,200\ncselbtn 1,11,100,240\n"
    "selectbtnwait %2\n"
    "mov %3,%2\nsub %3,10\ncselgoto %3\n"
    "*north\nmov %4,1\ngetnextline %8,%9\nend\n"
    "*south\nmov %4,2\ngetnextline %8,%9\nend\n";

TEST(CustomChoice, ButtonsOverTheOptionsThenCselgotoClearsThePageAndJumps) {
    // The first click releases the @ behind the text. The second falls on the button placed at
    // (100, 240), number 11, and the script subtracts 10 to get index 1 for cselgoto.
    Played p = play_scripted("", kCustomChoice, "at 1200 click\nat 1500 click 110 250\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    // The option with the empty text is dropped here too: two remain, and index 1 is 南へ, the third
    // one written.
    EXPECT_EQ(numeric(p, 1), 2);
    EXPECT_EQ(p.dump["string"]["1"].text, "南へ");
    EXPECT_EQ(numeric(p, 2), 11);
    EXPECT_EQ(numeric(p, 4), 2);
    // 72 is 16 + 2 × 28 and 44 is 16 + 28, so the two readings differ by exactly the one line of
    // text that cselgoto removed.
    EXPECT_EQ(numeric(p, 7), 72);  // the page had a line of text
    EXPECT_EQ(numeric(p, 9), 44);  // and was cleared
}

TEST(CustomChoice, KeysRightClickAndAutoClick) {
    // A click outside every button gives 0 (and cselgoto −10 is refused);
    // Down goes to the first button; a right click gives −1.
    Played zero = play_scripted("", kCustomChoice, "at 1200 click\nat 1500 click 400 400\n");
    EXPECT_EQ(zero.exit_code, 1);  // cselgoto −10 is out of range
    // The dump is written after a script error as well, so %2 can still be read.
    EXPECT_EQ(numeric(zero, 2), 0);
    Played down = play_scripted("", kCustomChoice, "at 1200 click\nat 1500 key down\nat 1700 key return\n");
    ASSERT_EQ(down.exit_code, 0) << down.err;
    // Down reaches button 10, which gives index 0 and so *north.
    EXPECT_EQ(numeric(down, 4), 1);
    Played right = play_scripted("", "selectbtnwait %2\nend\n", "at 1000 rclick\n");
    ASSERT_EQ(right.exit_code, 0) << right.err;
    EXPECT_EQ(numeric(right, 2), -1);
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\n" + kCustomChoice);
    RunResult r = run_kaleid(game, {"--auto-click", "--max-time", "60000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The run gets past the @ and the button wait unaided, and 1 in %4 means that button 10, the
    // first, was taken.
    EXPECT_EQ(parse_json(r.dump)["numeric"]["4"].number, 1);
}

// ---- the hover colour on screen ---------------------------------------------------

uint32_t pixel(const std::string& bmp, int32_t x, int32_t y) {
    // Rows are stored from the bottom up behind a header of 54 bytes, so y 479 comes first and
    // pixel (0, 0) is at 54 + 479 × 1920. A row of 1920 bytes is a multiple of 4 and needs no
    // padding.
    const size_t at = 54 + static_cast<size_t>(479 - y) * 640 * 3 + static_cast<size_t>(x) * 3;
    // The bytes lie in the order blue, green, red; the shifts make 0xRRGGBB, the form the expected
    // colours are written in.
    return static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
           static_cast<uint8_t>(bmp[at + 2]) << 16;
}

// Both top and bottom are included. Only exact matches count, so blended edge pixels of a glyph
// are left out. Three characters from x 21 end at 98, well inside the 200 columns.
int32_t count_in_band(const std::string& bmp, int32_t top, int32_t bottom, uint32_t rgb) {
    int32_t n = 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = 0; x < 200; ++x) n += pixel(bmp, x, y) == rgb ? 1 : 0;
    return n;
}

TEST(Choices, TheHoveredOptionIsDrawnInTheHoverColour) {
    GameDir game;
    game.write_script("0.txt",
                      "*define\nselectcolor #ff2010,#1030ff\ngame\n*start\n"
                      "selnum %1,\"あいう\",\"かきく\",\"さしす\"\nend\n");
    game.write_bytes("input.txt", "at 1000 move 30 50\nat 1200 move 30 " + std::to_string(line_y(2)) +
                                      "\nat 1400 move 30 " + std::to_string(line_y(1)) + "\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "2000", "--screenshot",
                                    io.file("shot.bmp")});
    // Moving never decides, so the run has to end at the time limit with the choice still on
    // screen.
    ASSERT_EQ(r.exit_code, 3) << r.err;
    std::string bmp = io.read_bytes("shot.bmp");
    ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
    for (int32_t line = 0; line < 3; ++line) {
        bool hovered = line == 1;
        int32_t top = 16 + 28 * line, bottom = top + 27;
        EXPECT_GT(count_in_band(bmp, top, bottom, hovered ? 0xFF2010u : 0x1030FFu), 40) << line;
        // The other colour must be missing altogether: a single pixel left from an earlier hover
        // fails the test.
        EXPECT_EQ(count_in_band(bmp, top, bottom, hovered ? 0x1030FFu : 0xFF2010u), 0) << line;
    }
}

}  // namespace
}  // namespace kaleid::test
