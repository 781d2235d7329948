// Button waits as a player meets them: clicks on each kind of button and
// outside them, the right click, the reported keys, the wheel, time-outs and
// the button area, overlapping and masked buttons, transparent pixels, the
// table kept or cleared, and the hover states on screen. The run starts its
// game about 500 ms in, so inputs come after that.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_fixtures.h"
#include "support/bmp_writer.h"
#include "support/game_dir.h"
#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

// Runs the whole program on small scripts and checks what a button wait returned or showed. play
// writes the pictures, a script and timed input into a game directory, runs the program and parses
// the variables it dumps, which numeric then reads by number. shot_after stops the run while the
// script still waits and returns the screenshot, whose colours pixel reads in the same RRGGBB form
// as these constants. Input times count from the start of the run, so each script must have
// reached its wait before the first of them.
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Yellow = 0xFFFF00, White = 0xFFFFFF;

// Two cells of 40 × 30 side by side: red, then green.
std::string two_cells() {
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 80; ++x) px.push_back(x < 40 ? Red : Green);
    return write_bmp24(80, 30, px);
}

// A white square whose left half is the top-left corner's colour, so that
// leftup leaves it out.
std::string half_transparent() {
    std::vector<uint32_t> px;
    // The top-left pixel is blue and so decides the transparent colour; columns 0 to 19 drop out
    // and 20 to 39 stay.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) px.push_back(x < 20 ? Blue : White);
    return write_bmp24(40, 30, px);
}

void write_pictures(const GameDir& game) {
    game.write_bytes("b.bmp", two_cells());
    game.write_bytes("c.bmp", write_solid_bmp24(40, 30, Blue));
    game.write_bytes("hov.bmp", write_solid_bmp24(40, 30, Yellow));
    game.write_bytes("t.bmp", half_transparent());
    // Three cells of 40 by 30, numbered from 0: red, green, yellow.
    std::vector<uint32_t> three;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 120; ++x) three.push_back(x < 40 ? Red : x < 80 ? Green : Yellow);
    game.write_bytes("three.bmp", write_bmp24(120, 30, three));
}

Played play(const std::string& define, const std::string& script, const std::string& input,
         const std::vector<std::string>& extra = {}) {
    GameDir game;
    write_pictures(game);
    // define goes between the define label and the game command, since settings such as usewheel
    // belong there; script follows the start label.
    game.write_script("0.txt", "*define\n" + define + "game\n*start\n" + script);
    game.write_bytes("input.txt", input);
    // The time limit ends a wait that no input answers. Such a run does not exit with 0, so
    // checking for 0 shows that the script reached its end.
    std::vector<std::string> args{"--input", game.file("input.txt"), "--max-time", "60000"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = run_kaleid(game, args);
    // A run that failed may have no dump; an empty value keeps the parser away from it and still
    // hands over the exit code and the error text.
    return {r.exit_code, r.dump.empty() ? Json{} : parse_json(r.dump), r.err};
}

double numeric(const Played& r, int n) { return r.dump["numeric"][std::to_string(n)].number; }

// A sprite button (id 1) at (100, 100), an extended button (id 2) at
// (200, 100) and an image button (id 3) at (300, 100), each 40 × 30; `extra`
// comes after btndef, which clears the key switches.
std::string three_buttons(const std::string& extra) {
    // Sprite 10 has two cells, sprite 11 a single one. The three buttons lie 60 pixels apart, so a
    // click at 110, 210 or 310 meets exactly one. The wait's result goes to %1 and the button
    // timer to %2.
    return "lsp 10,\":c/2,0,3;b.bmp\",100,100\n"
           "lsp 11,\":c;c.bmp\",200,100\n"
           "btndef \"hov.bmp\"\n" +
           extra +
           "spbtn 10,1\n"
           "exbtn 11,2,\"P11\"\n"
           "btn 3,300,100,40,30,0,0\n"
           "btnwait %1\n"
           "getbtntimer %2\n"
           "end\n";
}

// The reported keys are read while they are held.
std::string held(const std::string& key) { return "at 1000 down " + key + "\nat 1100 up " + key + "\n"; }

TEST(Buttons, EveryOutcomeOfTheWaitHasItsCode) {
    struct Case {
        std::string define, extra, input;
        int32_t expected;
    };
    // The buttons reach from 100 to 139 and so on, so 239, 129 is the last pixel of button 2. A
    // negative btnarea reports the pointer below that line, a positive one above it: 401 is past
    // 400, and 49 is before 50. In the first maskbtn case the click on button 1 counts as one
    // outside; its 0, not the 3 of the later click, shows that it ended the wait.
    for (const Case& c : std::vector<Case>{
             {"", "", "at 1000 click 110 110\n", 1},
             {"", "", "at 1000 click 239 129\n", 2},  // the far corner belongs to the button
             {"", "", "at 1000 click 300 100\n", 3},
             {"", "", "at 1000 click 500 400\n", 0},
             {"", "", "at 1000 rclick 110 110\n", -1},
             {"useescspc\n", "", held("escape"), -10},
             {"useescspc\n", "", held("space"), -11},
             {"", "getpage\n", held("pageup"), -12},
             {"", "getpage\n", held("pagedown"), -13},
             {"", "getenter\n", held("return"), -19},
             {"", "gettab\n", held("tab"), -20},
             {"", "getfunction\n", held("f1"), -21},
             {"", "getfunction\n", held("f12"), -32},
             {"", "getcursor\n", held("up"), -40},
             {"", "getcursor\n", held("left"), -43},
             {"", "getinsert\n", held("insert"), -50},
             {"", "getzxc\n", held("z"), -51},
             {"", "getzxc\n", held("c"), -53},
             {"usewheel\n", "", "at 1000 wheel up\n", -2},
             {"usewheel\n", "", "at 1000 wheel down\n", -3},
             {"", "", "at 1000 wheel up\nat 1200 click 110 110\n", 1},  // without usewheel the wheel is nothing
             {"", "btnarea -400\n", "at 1000 move 10 300\nat 1200 move 10 401\n", -4},
             {"", "btnarea 50\n", "at 1000 move 10 49\n", -4},
             {"", "getskipoff\n", "at 1000 text \"n\"\n", -60},
             {"", "btndown 1\n", "at 1000 move 110 110\nat 1100 press 110 110\n", 1},
             {"", "maskbtn 2\n", "at 1000 click 110 110\nat 1200 click 310 110\n", 0},
             {"", "maskbtn 2\n", "at 1000 click 310 110\n", 3},
         }) {
        // Each row is a run of its own, so no key switch or button carries over to the next.
        Played r = play(c.define, three_buttons(c.extra), c.input);
        EXPECT_EQ(r.exit_code, 0) << c.extra << c.input << r.err;
        EXPECT_EQ(numeric(r, 1), c.expected) << c.define << c.extra << c.input;
    }
}

TEST(Buttons, TimeOutsGiveTheirCodesAndTheTimer) {
    struct Case {
        std::string define, extra;
        int32_t expected;
    };
    // A time-out gives -2, the same code as the wheel turned up. With usewheel on it moves to -5,
    // so a script can tell them apart.
    for (const Case& c : std::vector<Case>{{"", "btntime 3000\n", -2},
                                           {"usewheel\n", "btntime 3000\n", -5},
                                           {"", "btntimer 3000\n", -2},
                                           {"", "btntime2 3000\n", -2}}) {
        Played r = play(c.define, three_buttons(c.extra), "");
        ASSERT_EQ(r.exit_code, 0) << c.extra << r.err;
        EXPECT_EQ(numeric(r, 1), c.expected) << c.define << c.extra;
        // The timer shows the full limit, not the moment at which the time-out was noticed.
        EXPECT_EQ(numeric(r, 2), 3000) << c.extra;
    }
    Played clicked = play("", three_buttons(""), "at 1500 click 110 110\n");
    ASSERT_EQ(clicked.exit_code, 0) << clicked.err;
    // The wait starts about 500 ms into the run, so a click at 1500 should read near 1000. The
    // wide bounds allow for slow starts but still catch a timer that counts from the start of the
    // run.
    EXPECT_GT(numeric(clicked, 2), 500);
    EXPECT_LT(numeric(clicked, 2), 1500);
}

TEST(Buttons, TheLaterOfOverlappingButtonsWinsAndTransparentPixelsCountOnlyWithTransbtn) {
    // The buttons cover 100 to 149 and 120 to 169 on both axes, so a click at 130, 130 lies in
    // both.
    const std::string overlap =
        "btndef clear\nbtn 1,100,100,50,50,0,0\nbtn 2,120,120,50,50,0,0\nbtnwait %1\nend\n";
    Played later = play("", overlap, "at 1000 click 130 130\n");
    ASSERT_EQ(later.exit_code, 0) << later.err;
    EXPECT_EQ(numeric(later, 1), 2);
    struct Case {
        std::string trans;
        int32_t x;
        int32_t expected;
    };
    // The sprite starts at x 100: 105 falls in its transparent half and 130 in its white half. The
    // last case shows that transbtn still lets visible pixels count.
    for (const Case& c : std::vector<Case>{{"", 105, 4}, {"transbtn\n", 105, 0}, {"transbtn\n", 130, 4}}) {
        Played r = play("", "lsp 20,\":l;t.bmp\",100,100\nbtndef clear\n" + c.trans + "spbtn 20,4\nbtnwait %1\nend\n",
                     "at 1000 click " + std::to_string(c.x) + " 110\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(numeric(r, 1), c.expected) << c.trans << c.x;
    }
}

TEST(Buttons, BtnwaitKeepsTheTableAfterZeroAndClearsItAfterAButton) {
    // The second part defines a new button 6 because the first wait answered by button 5 has
    // emptied the table.
    const std::string script =
        "btndef clear\nbtn 5,100,100,40,30,0,0\n"
        "btnwait %1\nbtnwait %2\nbtnwait %3\n"
        "btndef clear\nbtn 6,100,100,40,30,0,0\nbtnwait2 %4\nbtnwait2 %5\nend\n";
    // One click for each of the five waits, 200 ms apart so that each wait has begun before its
    // click arrives.
    Played r = play("", script,
                 "at 1000 click 400 400\nat 1200 click 110 110\nat 1400 click 110 110\n"
                 "at 1600 click 110 110\nat 1800 click 110 110\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(numeric(r, 1), 0);
    EXPECT_EQ(numeric(r, 2), 5);
    EXPECT_EQ(numeric(r, 3), 0);  // the table went with the button
    EXPECT_EQ(numeric(r, 4), 6);
    EXPECT_EQ(numeric(r, 5), 6);  // btnwait2 keeps it
}

TEST(Buttons, AResetForgetsTheButtons) {
    // %200 keeps its value through the reset, and the second pass uses it to jump past the
    // definition; without it the script would reset forever. The click then lands where the button
    // had been.
    Played r = play("", "if %200 = 1 goto *after\nmov %200,1\nbtndef clear\nbtn 1,100,100,40,30,0,0\nreset\n"
                        "*after\nbtnwait %1\nend\n",
                    "at 1000 click 110 110\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(numeric(r, 200), 1);
    EXPECT_EQ(numeric(r, 1), 0);
}

TEST(Buttons, TableCommandsAndTheirMends) {
    struct Case {
        std::string script, input;
        int32_t expected;
    };
    // Sprites 10 and 11 are loaded in front of each script, with two cells and one. That is why
    // cellcheckspbtn takes 10 and refuses 11, while sprite 30 is no sprite at all. In the case
    // with two Down keys, Return picks button 2 and is not reported as -19, although getenter is
    // on. The button at 620, 470 reaches to 670, 500, beyond the 640 by 480 screen.
    for (const Case& c : std::vector<Case>{
             // btncancel past the count leaves an empty table that takes new buttons.
             {"btn 1,100,100,40,30,0,0\nbtncancel 5\nbtn 2,100,100,40,30,0,0\n", "at 1000 click 110 110\n", 2},
             {"btn 1,100,100,40,30,0,0\nbtn 2,100,100,40,30,0,0\nbtncancel 1\n", "at 1000 click 110 110\n", 1},
             {"btn 1,100,100,40,30,0,0\ndelbtn 1\n", "at 1000 click 110 110\n", 0},
             // Sprite numbers that are no sprite's add no button.
             {"spbtn 1000,1\nspbtn -1,1\nexbtn 5000,1,\"P1\"\nbtn 3,100,100,40,30,0,0\n", "at 1000 click 110 110\n",
              3},
             // Slots not in use, and a single cell for cellcheck, add nothing either.
             {"spbtn 30,1\ncellcheckspbtn 11,1\ncellcheckexbtn 11,1,\"\"\n", "at 1000 click 210 110\n", 0},
             {"cellcheckspbtn 10,8\n", "at 1000 click 110 110\n", 8},
             {"existspbtn 11,9\n", "at 1000 click 210 110\n", 9},
             // spbtn2 replaces the button with its id in place.
             {"btn 7,300,300,40,30,0,0\nbtn 8,100,100,40,30,0,0\nspbtn2 11,7\n", "at 1000 click 210 110\n", 7},
             {"btn 7,300,300,40,30,0,0\nspbtn2 11,7\n", "at 1000 click 310 310\n", 0},
             // Out-of-range sprites in an extended button's commands are passed over.
             {"exbtn 11,4,\"P5000,1C99999M1000,1,1\"\n", "at 1000 move 210 110\nat 1200 click 210 110\n", 4},
             // Up and Down with no button to go to give up after one round.
             {"btn 1,0,0,40,30,0,0\n", "at 1000 key down\nat 1200 key up\nat 1400 rclick\n", -1},
             {"btn 1,100,100,40,30,0,0\nbtn 2,300,100,40,30,0,0\n", "at 1000 key down\nat 1200 key down\n"
                                                                    "at 1400 key return\n", 2},
             // Hover copies reaching off the screen, and buttons without a picture.
             {"btndef \"hov.bmp\"\nbtn 1,620,470,50,30,0,0\n", "at 1000 move 630 475\nat 1200 click 630 475\n", 1},
             {"btndef \"\"\nbtn 1,100,100,40,30,0,0\n", "at 1000 move 110 110\nat 1200 click 110 110\n", 1},
         }) {
        // getenter comes after the case's script, since a btndef in that script would clear it
        // again.
        Played r = play("", "lsp 10,\":c/2,0,3;b.bmp\",100,100\nlsp 11,\":c;c.bmp\",200,100\nbtndef clear\n" +
                             c.script + "getenter\nbtnwait %1\nend\n",
                     c.input);
        ASSERT_EQ(r.exit_code, 0) << c.script << r.err;
        EXPECT_EQ(numeric(r, 1), c.expected) << c.script << c.input;
    }
}

TEST(Buttons, ErrorsOfTheCommands) {
    struct Case {
        std::string script, message;
    };
    std::string many;
    // All 512 share one id, so the table counts definitions and not different ids.
    for (int i = 0; i < 512; ++i) many += "btn 1,0,0,1,1,0,0\n";
    for (const Case& c : std::vector<Case>{
             {"btnwait $1\n", "btnwaitの第一引数は数字変数です。"},
             {"btnwait2 1\n", "btnwaitの第一引数は数字変数です。"},
             {"textbtnwait $1\n", "textbtnwaitの第一引数は数字変数です。"},
             {"tbtnwait $1\n", "tbtnwaitの第一引数は数字変数です。"},
             {"getbtntimer $1\n", "getbtntimerの第一引数は数字変数です。"},
             {many, "ボタン定義がオーバーフローしました。btndef命令は適切に使われていますか？"},
             {"lsp 11,\":c;c.bmp\",200,100\nexbtn 11,1,\"Q1\"\nbtnwait %1\n", "拡張ボタン指定が間違っています。"},
         }) {
        // The pointer moves onto sprite 11 before the click, so a bad command string of an
        // extended button is met at the latest on hover.
        Played r = play("", c.script + "end\n", "at 1000 move 210 110\nat 1200 click 210 110\n");
        EXPECT_EQ(r.exit_code, 1) << c.script.substr(0, 40);
        // The expected text takes the same way through Shift-JIS as the engine's messages, so a
        // character that the conversion changes is changed on both sides.
        EXPECT_NE(r.err.find(to_utf8(to_sjis(c.message))), std::string::npos) << r.err;
    }
}

// ---- on screen ------------------------------------------------------------------

uint32_t pixel(const std::string& bmp, int32_t x, int32_t y) {
    // The picture is stored bottom row first, so y is counted from 479. A row is 640 * 3 = 1920
    // bytes, already a multiple of four, so there is no padding. The pixel 110, 110 is at 54 + 369
    // * 1920 + 330 = 708864.
    const size_t at = 54 + static_cast<size_t>(479 - y) * 640 * 3 + static_cast<size_t>(x) * 3;
    // The bytes are blue, green, red. The casts to unsigned keep a byte such as FF from spreading
    // its sign over the higher colours.
    return static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
           static_cast<uint8_t>(bmp[at + 2]) << 16;
}

std::string shot_after(const std::string& script, const std::string& input) {
    GameDir game;
    write_pictures(game);
    game.write_script("0.txt", "*define\ngame\n*start\n" + script);
    game.write_bytes("input.txt", input);
    // Output goes to a directory of its own, so the screenshot never lies among the game's files.
    GameDir io;
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "2000", "--screenshot",
                                    io.file("shot.bmp")});
    // Exit code 3 means that the time limit ended the run. It is wanted here: the picture must be
    // taken while the script still waits, so the input has to be over before 2000 ms.
    EXPECT_EQ(r.exit_code, 3) << r.err;
    return io.read_bytes("shot.bmp");
}

TEST(Buttons, HoverStatesOfEachKindOnScreen) {
    // The commands of exbtn 12 act on other sprites: P10,2 puts sprite 10 on its cell 2, which is
    // yellow, and C11 hides sprite 11. The spbtn on sprite 13 changes only its own cell, and the
    // image button shows a piece of hov.bmp.
    const std::string script =
        "lsp 10,\":c/3,0,3;three.bmp\",100,100\n"
        "lsp 11,\":c;c.bmp\",200,100\n"
        "lsp 12,\":c/2,0,3;b.bmp\",300,100\n"
        "lsp 13,\":c/2,0,3;b.bmp\",400,100\n"
        "btndef \"hov.bmp\"\n"
        "exbtn 12,1,\"P10,2C11\"\n"
        "spbtn 13,2\n"
        "btn 3,500,100,40,30,0,0\n"
        "btnwait %1\nend\n";
    struct Case {
        std::string input;
        // Expected colours at sprite 10, 11, 12, 13 and the image button.
        uint32_t s10, s11, s12, s13, image;
    };
    // 0 is the black background: a hidden sprite 11, or the image button while the pointer is
    // elsewhere. Each row is sampled 10 pixels inside each button.
    for (const Case& c : std::vector<Case>{
             {"at 1000 move 10 10\n", Red, Blue, Red, Red, 0},
             {"at 1000 move 310 110\n", Yellow, 0, Green, Red, 0},
             // The normal state runs only exbtn_d's commands: the hover's changes stay.
             {"at 1000 move 310 110\nat 1200 move 410 110\n", Yellow, 0, Red, Green, 0},
             {"at 1000 move 510 110\n", Red, Blue, Red, Red, Yellow},
             {"at 1000 move 510 110\nat 1200 move 10 10\n", Red, Blue, Red, Red, 0},
         }) {
        std::string bmp = shot_after(script, c.input);
        // pixel indexes without a check, so a short or missing picture must end the test here.
        ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
        EXPECT_EQ(pixel(bmp, 110, 110), c.s10) << c.input;
        EXPECT_EQ(pixel(bmp, 210, 110), c.s11) << c.input;
        EXPECT_EQ(pixel(bmp, 310, 110), c.s12) << c.input;
        EXPECT_EQ(pixel(bmp, 410, 110), c.s13) << c.input;
        EXPECT_EQ(pixel(bmp, 510, 110), c.image) << c.input;
    }
}

// The loudness of the recording's left channel over [from, to) ms.
double rms(const std::string& wav, int from_ms, int to_ms) {
    // The samples follow the chunk's four-letter name and its four-byte size, hence the 8 added
    // below.
    size_t data = wav.find("data");
    // A negative loudness cannot come from samples, and it fails the lower bound that the sound's
    // window is checked against.
    if (data == std::string::npos) return -1;
    const int16_t* samples = reinterpret_cast<const int16_t*>(wav.data() + data + 8);
    // A frame is 4 bytes, two 16-bit channels; the left one is at every even index.
    size_t frames = (wav.size() - data - 8) / 4;
    double sum = 0;
    size_t count = 0;
    // Milliseconds become frames at 44100 a second, so 600 ms is frame 26460. A window that
    // reaches past the recording is averaged over the frames that exist.
    for (size_t f = size_t(from_ms) * 44100 / 1000; f < size_t(to_ms) * 44100 / 1000 && f < frames; ++f, ++count)
        sum += double(samples[f * 2]) * samples[f * 2];
    return count ? std::sqrt(sum / double(count)) : 0;
}

TEST(Buttons, AnExtendedButtonsHoverPlaysItsSound) {
    GameDir game;
    write_pictures(game);
    game.write_bytes("tone.wav", pcm_wave(44100, 1, 16, test_tone(44100, 1, 16000, 100)));
    game.write_script("0.txt", "*define\ngame\n*start\nlsp 11,\":c;c.bmp\",200,100\nbtndef clear\n"
                               "exbtn 11,1,\"S1,(tone.wav)\"\nbtnwait %1\nend\n");
    // The hover starts the sound at 1000; the click at 1400 only ends the wait, so that the run
    // finishes by itself.
    game.write_bytes("input.txt", "at 1000 move 210 110\nat 1400 click 210 110\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--record-audio", io.file("mix.wav")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string wav = io.read_bytes("mix.wav");
    // The two windows keep 50 ms away from the hover on each side, so a small delay in the output
    // does not matter. The first must be silent, or the loud second one would prove nothing about
    // the hover.
    EXPECT_LT(rms(wav, 600, 950), 1.0);
    EXPECT_GT(rms(wav, 1050, 1350), 1000);
}

TEST(Buttons, OnlyThePlainWaitsHideTheTextWindow) {
    struct Case {
        std::string define, wait;
        bool hidden;
    };
    for (const Case& c : std::vector<Case>{{"", "btnwait", true},
                                           {"", "btnwait2", true},
                                           {"btnnowindowerase\n", "btnwait", false},
                                           {"", "textbtnwait", false}}) {
        GameDir game;
        // The text line opens the window over the white background before the wait decides whether
        // to hide it. The button lies at 300, 300, clear of the pixel that is sampled.
        game.write_script("0.txt", "*define\n" + c.define + "game\n*start\nbg white,1\nあいうえお\nbtndef clear\n"
                                   "btn 1,300,300,10,10,0,0\n" + c.wait + " %1\nend\n");
        GameDir io;
        RunResult r = run_kaleid(game, {"--max-time", "2000", "--screenshot", io.file("shot.bmp")});
        ASSERT_EQ(r.exit_code, 3) << r.err;
        std::string bmp = io.read_bytes("shot.bmp");
        ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
        // The point 300, 200 lies under the window but away from the text: it is plain white only
        // when the window is gone.
        EXPECT_EQ(pixel(bmp, 300, 200) == White, c.hidden) << c.define << c.wait;
    }
}

TEST(Buttons, TextbtnwaitEndsWithTheSkipKeyLikeAClickWait) {
    const std::string buttons = "btndef clear\nbtn 1,100,100,40,30,0,0\n";
    // The held key ends textbtnwait with 0, as if the click had missed, and %2 shows that the
    // script went on.
    Played text = play("", buttons + "textbtnwait %1\nmov %2,1\nend\n", "at 1000 down ctrl\n");
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_EQ(numeric(text, 1), 0);
    EXPECT_EQ(numeric(text, 2), 1);
    // The same key has no effect on btnwait2: it waits on until the click at 1200 and returns the
    // button.
    Played plain = play("", buttons + "btnwait2 %1\nend\n", "at 1000 down ctrl\nat 1200 click 110 110\n");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(numeric(plain, 1), 1);
}

TEST(Buttons, AutoClickPressesTheFirstButton) {
    GameDir game;
    write_pictures(game);
    // Button 4 is defined before button 5 and has the smaller id, so the result 4 agrees with
    // either meaning of first. No input file is given; only the automatic click can end the wait.
    game.write_script("0.txt", "*define\ngame\n*start\nlsp 11,\":c;c.bmp\",200,100\nbtndef clear\n"
                               "spbtn 11,4\nbtn 5,400,400,10,10,0,0\nbtnwait %1\nend\n");
    RunResult r = run_kaleid(game, {"--auto-click", "--max-time", "60000"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 4);
}

TEST(TextLinks, TbtnwaitGivesTheClickedLinkAndEmptiesTheTable) {
    // The default window's cells are 26 × 28 from (21, 16): link 1 covers
    // x 47 … 98 of the first line, link 2 x 125 … 176.
    const std::string script = "あ<1いう>と<2えお>\ntbtnwait %1\ntbtnwait %2\nend\n";
    struct Case {
        std::string input;
        int32_t first, second;
    };
    // The second wait shows that the first emptied the table: the same click on link 1 gives 1 and
    // then 0. In the last case x 110 is on the character between the links, 99 to 124, and this
    // miss empties the table too, so the click on link 1 that follows finds nothing.
    for (const Case& c : std::vector<Case>{
             {"at 1500 move 60 30\nat 1600 click 60 30\nat 1800 click 60 30\n", 1, 0},
             {"at 1500 move 150 30\nat 1600 click 150 30\nat 1800 rclick\n", 2, -1},
             {"at 1500 click 110 30\nat 1800 click 60 30\n", 0, 0},
         }) {
        Played r = play("", script, c.input);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(numeric(r, 1), c.first) << c.input;
        EXPECT_EQ(numeric(r, 2), c.second) << c.input;
    }
}

TEST(TextLinks, TheHoveredLinkIsUnderlinedInTheLinkColour) {
    std::string bmp = shot_after("bg white,1\nあ<1いう>と<2えお>\ntbtnwait %1\nend\n", "at 1500 move 150 30\n");
    ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
    // Link 2 spans x 125 … 176; its bar lies on the line's last two rows.
    EXPECT_EQ(pixel(bmp, 130, 43), 0xFFFF40u);
    // The line covers y 16 to 43, so the bar takes rows 42 and 43. This is its last column, 176;
    // at 177 the colour must be gone.
    EXPECT_EQ(pixel(bmp, 176, 42), 0xFFFF40u);
    // Link 1 is not under the pointer, so it must stay without a bar.
    EXPECT_NE(pixel(bmp, 60, 43), 0xFFFF40u);
    EXPECT_NE(pixel(bmp, 177, 43), 0xFFFF40u);
}

}  // namespace
}  // namespace kaleid::test
