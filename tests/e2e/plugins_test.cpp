// Plug-in libraries run by the real binary: the exported functions seen from
// a plug-in, command libraries, layers, effect libraries, the shutdown calls
// and what the engine does with plug-ins that hand it nonsense.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Copies a built library into the game directory, as `name`.so unless `as` gives another file
// name. Scripts still ask for it as `name`.dll. The ASSERT returns from this helper only, so after
// a failed open the calling test is marked failed but runs on without the library.
void add_plugin(const GameDir& game, const std::string& name, const std::string& as = "") {
    std::ifstream in(std::string(KALEID_PLUGIN_DIR) + "/" + name + ".so", std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    game.write_bytes(as.empty() ? name + ".so" : as, bytes.str());
}

// Reads one pixel of a 640x480 24-bit BMP as 0xRRGGBB. Rows are stored bottom up after 54 header
// bytes, and 640 * 3 = 1920 is a multiple of 4, so rows have no padding. Pixel (0, 0) therefore
// starts at 54 + 479 * 1920 = 919734. x and y must lie within the picture.
uint32_t pixel(const std::string& bmp, int32_t x, int32_t y) {
    const size_t at = 54 + static_cast<size_t>(479 - y) * 640 * 3 + static_cast<size_t>(x) * 3;
    // A short or empty screenshot answers a value with its top byte set, which no 24-bit colour
    // can equal, so the comparison fails instead of reading past the end.
    if (bmp.size() < at + 3) return 0xFFFFFFFF;
    return static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
           static_cast<uint8_t>(bmp[at + 2]) << 16;
}

std::vector<std::string> log_lines(const GameDir& game) {
    std::vector<std::string> lines;
    // A log that was never written reads like an empty one; tests that need lines must assert that
    // the result is not empty.
    if (!game.exists("probe.log")) return lines;
    std::istringstream in(game.read_bytes("probe.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts lines that start with `prefix`. rfind with position 0 can match only at the start, so
// "draw" also counts "draw 0 0 639 479", but not a line with the word further in.
size_t count_of(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

// What one run leaves behind. `dump` stays default-built and `shot` stays empty when the run wrote
// none, so check the exit code before trusting either.
struct PluginRun {
    RunResult result;
    Json dump;
    std::string shot;
};

// Runs the binary on `script` and collects its results. It overwrites 0.txt, so one game directory
// can serve several runs in turn; its other files, such as probe.log, are not cleared here.
PluginRun play(const GameDir& game, const std::string& script, std::vector<std::string> args = {}) {
    game.write_script("0.txt", script);
    // The screenshot gets a directory of its own, which keeps it out of the game's files. It has
    // to be read before `io` goes out of scope.
    GameDir io;
    args.push_back("--screenshot");
    args.push_back(io.file("shot.bmp"));
    PluginRun run;
    run.result = run_kaleid(game, args);
    if (!run.result.dump.empty()) run.dump = parse_json(run.result.dump);
    if (io.exists("shot.bmp")) run.shot = io.read_bytes("shot.bmp");
    return run;
}

// A picture of `cells` cells side by side, each `cell_w` wide and one colour.
std::string cell_strip(int32_t cell_w, int32_t h, const std::vector<uint32_t>& colours) {
    // The width follows from the number of colours: three colours at 10 pixels give 30. In the
    // loop, x / cell_w picks the cell, so x = 25 takes colour 2.
    const int32_t w = cell_w * static_cast<int32_t>(colours.size());
    std::vector<uint32_t> rgb(static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rgb[static_cast<size_t>(y * w + x)] = colours[static_cast<size_t>(x / cell_w)];
    return write_bmp24(w, h, rgb);
}

// gtest builds a new fixture for each test, so each starts with its own game directory, holding
// the probe library and these pictures. Tests that loop over cases and read probe.log make a
// further directory per case.
class PluginE2e : public ::testing::Test {
protected:
    void SetUp() override {
        add_plugin(game, "probe");
        game.write_bytes("bg.bmp", write_solid_bmp24(640, 480, 0x2040C0));
        game.write_bytes("pic.bmp", write_solid_bmp24(32, 16, 0x00FF00));
        // Cells 0, 1 and 2 are red, green and blue, so the colour of a pixel tells which cell was
        // drawn.
        game.write_bytes("cells.bmp", cell_strip(10, 10, {0xFF0000, 0x00FF00, 0x0000FF}));
        game.write_bytes("alpha.bmp", write_solid_bmp24(400, 20, 0xFFFFFF));
    }
    GameDir game;
};

TEST_F(PluginE2e, ExportsReportTheEngineState) {
    // The steps after '/' run in order and their answers are joined with commas. `noloaderror`
    // lets the run go on after `alloc missing.bmp`, which answers zeros here; without it the same
    // step ends the run with exit code 1, as FinalizeRunsOnEveryWayOut shows.
    PluginRun run = play(game,
                   "*define\nnoloaderror\ngame\n*start\n"
                   "lsp 6,\":a/2,100000,1;alpha.bmp\",0,0\n"
                   "exec_dll \"probe.dll/size;spritedata 6;spritedata 1000;handles;font;alloc pic.bmp;"
                   "alloc missing.bmp;events 10;result 7\"\n"
                   "getret %1\ngetret $1\n"
                   "exec_dll \"probe.dll\"\ngetret $2\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    // `result 7` adds no item to the text; it sets the number that `getret %1` fetches.
    EXPECT_EQ(run.dump["numeric"]["1"].number, 7);
    // The alpha sprite of 400 pixels in 2 cells is drawn 100 wide; a sprite
    // number outside the table answers 0 and writes nothing.
    EXPECT_EQ(run.dump["string"]["1"].text,
              "handles,640 480,100 20 2 2,-1 -1 -1 0,1 1 1,13 -7,32 16 0 1,0 0 0 0,ok");
    // Without '/' the library gets an empty option text.
    EXPECT_EQ(run.dump["string"]["2"].text, "handles,-");
}

TEST_F(PluginE2e, KlaGetFileFindsTheEntryInItsArchive) {
    // The entry is packed from a separate directory, so data.txt does not also lie loose in the
    // game directory and can be found only through the archive.
    GameDir content;
    content.write_bytes("data.txt", "0123456789abcdef");
    // The "stored" method keeps the entry's bytes unchanged, which the raw comparison at the end
    // of the test relies on.
    RunResult packed = run_program({KALEID_ARC_TOOL, "create", "--method", "stored", "--quiet",
                                    game.file("arc.kla"), content.path()});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    PluginRun run = play(game,
                   "*define\ngame\n*start\nexec_dll \"probe.dll/kla data.txt;kla nothing.txt\"\n"
                   "getret $1\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    std::istringstream answer(run.dump["string"]["1"].text.substr(std::string("handles,").size()));
    int found = 0, offset = 0, size = 0;
    char root = 0;
    std::string base;
    // `root` takes the first character of the path field and `base` the rest up to the next space.
    // The ",0" at the end of `base` is the comma between two answers and the start of the second
    // one: nothing.txt is not found.
    answer >> found >> offset >> size >> root >> base;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(root, '/');  // an absolute path
    EXPECT_EQ(base, "arc.kla,0");
    // Proves the offset by use: the 16 bytes found there in the archive must be the entry's
    // content.
    EXPECT_EQ(game.read_bytes("arc.kla").substr(static_cast<size_t>(offset), 16), "0123456789abcdef");
}

TEST_F(PluginE2e, DrawingExportsAndThePrintAfterThem) {
    // DrawSP with cell 99 on three cells draws and keeps cell 2 (blue);
    // DrawFill turns the display red; the print afterwards recomposes only
    // the sprite's dirty box, which now shows the kept cell.
    PluginRun run = play(game,
                   "*define\ngame\n*start\nbg \"bg.bmp\",1\n"
                   "lsp 5,\":c/3,100000,1;cells.bmp\",300,300\nprint 1\n"
                   "exec_dll \"probe.dll/fill 255 0 0;drawsp 5 99 255 100 100;refresh\"\n"
                   "amsp 5,300,300\nprint 1\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(pixel(run.shot, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(run.shot, 105, 105), 0x0000FFu);
    EXPECT_EQ(pixel(run.shot, 305, 305), 0x0000FFu);
    // Just outside the 10x10 sprite at (300, 300). The fill's red must survive here; a print that
    // recomposed the whole screen would bring back 0x2040C0.
    EXPECT_EQ(pixel(run.shot, 320, 320), 0xFF0000u);
}

TEST_F(PluginE2e, BackgroundAndSpriteCopiesReachTheDisplay) {
    // Each case starts with a clear or a fill, so the colour checked must come from the later call
    // and not from the `bg` before it. `bg2` at 50 percent around (320, 240) covers x 160 to 480
    // and y 120 to 360, which leaves (10, 10) black.
    struct Case {
        const char* steps;
        int32_t x, y;
        uint32_t colour;
    } cases[] = {
        {"clear;bg;refresh", 320, 240, 0x2040C0},
        {"clear;bltbg;refresh", 320, 240, 0x2040C0},
        {"fill 1 2 3;clear;refresh", 320, 240, 0x000000},
        {"fill 0 0 0;bltsp 5;refresh", 25, 5, 0x0000FF},  // every cell, at (0, 0)
        {"fill 0 0 0;bg2 320 240 50 50 0;refresh", 320, 240, 0x2040C0},
        {"fill 0 0 0;bg2 320 240 50 50 0;refresh", 10, 10, 0x000000},
        {"fill 0 0 0;drawsp2 5 1 255 50 50 100 100 0;refresh", 50, 50, 0x00FF00},
    };
    for (const Case& c : cases) {
        // Sprite 5 is loaded hidden with `lsph`, so its colours can reach the display only through
        // the plug-in's calls.
        PluginRun run = play(game, std::string("*define\ngame\n*start\nbg \"bg.bmp\",1\n"
                                         "lsph 5,\":c/3,100000,1;cells.bmp\",300,300\n"
                                         "exec_dll \"probe.dll/") + c.steps + "\"\nend\n");
        ASSERT_EQ(run.result.exit_code, 0) << c.steps << run.result.err;
        EXPECT_EQ(pixel(run.shot, c.x, c.y), c.colour) << c.steps;
    }
}

TEST_F(PluginE2e, LayerCallsAtTheirMoments) {
    struct Case {
        const char* name;
        const char* setup;  // define block
        const char* show;   // after *start
        // A timer of 100 in a wait of 1000 allows 10 calls, and 8 are enough to pass. The single
        // draw belongs to the one `print`: timer calls alone do not redraw the layer.
        size_t inits, min_timers, max_timers, draws;
    } cases[] = {
        {"ticking", "setlayer 0,100,\"probe.dll/opts\"\n", "lsp 10,\"*0\"\nprint 1\nwait 1000\n", 1, 8, 10, 1},
        {"no timer", "setlayer 0,0,\"probe.dll/opts\"\n", "lsp 10,\"*0\"\nprint 1\nwait 1000\n", 1, 0, 0, 1},
        {"hidden", "setlayer 3,100,\"probe.dll/opts\"\n", "lsph 10,\"*3\"\nprint 1\nwait 1000\n", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new directory per case keeps the calls logged by one case out of the counts of the
        // next.
        GameDir g;
        add_plugin(g, "probe");
        // The message must go to the layer the case set up: 3 for the hidden one, 0 for the
        // others. Building a std::string makes the comparison one of text, not of pointers.
        PluginRun run = play(g, std::string("*define\n") + c.setup + "game\n*start\n" + c.show +
                              "layermessage " + (c.name == std::string("hidden") ? "3" : "0") +
                              ",\"hello\"\ngetret %1\ngetret $1\nend\n");
        ASSERT_EQ(run.result.exit_code, 0) << c.name << run.result.err;
        std::vector<std::string> lines = log_lines(g);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front(), "init opts") << c.name;
        EXPECT_EQ(count_of(lines, "init"), c.inits) << c.name;
        const size_t timers = count_of(lines, "timer");
        EXPECT_GE(timers, c.min_timers) << c.name;
        EXPECT_LE(timers, c.max_timers) << c.name;
        EXPECT_EQ(count_of(lines, "draw"), c.draws) << c.name;
        if (c.draws) {
            // A whole-screen refresh hands over a clip within the picture.
            EXPECT_EQ(count_of(lines, "draw 0 0 639 479"), 1u) << c.name;
            EXPECT_EQ(pixel(run.shot, 125, 125), 0xFF0000u) << c.name;
        }
        // Guards the next line: with fewer than two lines, size() - 2 would wrap around to a huge
        // index.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "message hello") << c.name;
        EXPECT_EQ(lines.back(), "final") << c.name;
        EXPECT_EQ(run.dump["numeric"]["1"].number, 42) << c.name;
        EXPECT_EQ(run.dump["string"]["1"].text, "reply:hello") << c.name;
    }
}

TEST_F(PluginE2e, LayerDrawRendersASpriteInItsPlace) {
    PluginRun run = play(game,
                   "*define\nsetlayer 1,0,\"probe.dll/render 7\"\ngame\n*start\nbg \"bg.bmp\",1\n"
                   "lsph 7,\":c/3,100000,1;cells.bmp\",0,0\nlsp 11,\"*1\"\nprint 1\n"
                   "layermessage 1,\"dirty\"\nprint 1\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(pixel(run.shot, 205, 205), 0xFF0000u);
    // The strip is 30 wide, so drawing all of it would make this pixel green, 10 to the right of a
    // red one. Seeing the background shows that only cell 0 was rendered.
    EXPECT_EQ(pixel(run.shot, 215, 205), 0x2040C0u);  // one cell wide
    EXPECT_EQ(count_of(log_lines(game), "draw"), 2u);   // the message's answer marked the screen
}

TEST_F(PluginE2e, FinalizeRunsOnEveryWayOut) {
    // Every case also sets the probe up as layer 2, so the library is loaded whichever way the run
    // ends. Layer 40 lies outside the valid range of 0 to 31 and makes the plain error.
    struct Case {
        const char* name;
        const char* body;
        const char* input;
        int exit_code;
    } cases[] = {
        {"end", "end\n", "", 0},
        {"close", "wait 5000\nend\n", "at 1000 close\n", 0},
        // The plug-in is told the engine quits and returns; the close follows.
        {"close inside a plug-in", "exec_dll \"probe.dll/events 1000000\"\nend\n", "at 1000 close\n", 0},
        {"error", "layermessage 40,\"x\"\nend\n", "", 1},
        {"error in a plug-in", "exec_dll \"probe.dll/alloc missing.bmp\"\nend\n", "", 1},
    };
    for (const Case& c : cases) {
        GameDir g;
        add_plugin(g, "probe");
        std::vector<std::string> args;
        // An empty input means no --input option at all, not an empty input file.
        if (*c.input) {
            g.write_bytes("input.txt", c.input);
            args = {"--input", g.file("input.txt")};
        }
        PluginRun run = play(g, std::string("*define\nsetlayer 2,0,\"probe.dll/x\"\ngame\n*start\n") + c.body, args);
        EXPECT_EQ(run.result.exit_code, c.exit_code) << c.name << run.result.err;
        std::vector<std::string> lines = log_lines(g);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "final") << c.name;
        // In two cases the probe serves both as a layer and as a command library, and it must
        // still be finalized just once.
        EXPECT_EQ(count_of(lines, "final"), 1u) << c.name;
    }
}

TEST_F(PluginE2e, ScriptErrorsOfThePluginCommands) {
    add_plugin(game, "picinfo");
    // A working copy in a subdirectory: the "sub\probe.dll" cases then fail because of the path in
    // the name, not because there is no such file.
    game.write_bytes("sub/probe.so", game.read_bytes("probe.so"));
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"game\n*start\nexec_dll \"nothing.dll/x\"\n", "exec_dllへのDLL指定が不正です"},
        {"game\n*start\nexec_dll \"sub\\probe.dll\"\n", "exec_dllへのDLL指定が不正です"},
        {"setlayer 32,0,\"probe.dll\"\ngame\n*start\n", "レイヤ番号が不正です"},
        {"setlayer 0,0,\"picinfo.dll\"\ngame\n*start\nlayermessage 0,\"x\"\n", "そのレイヤにはメッセージ関数がありません。"},
        {"game\n*start\nlayermessage -1,\"x\"\n", "レイヤ番号が不正です"},
        {"game\n*start\nlsp 3,\"*32\"\n", "レイヤ番号が不正です"},
        {"game\n*start\nlsp 3,\"*x\"\n", "レイヤ番号が不正です"},
        {"effect 5,99,100,\"nothing.dll\"\ngame\n*start\nbg black,5\n", "エフェクトに指定したDLLが不正です"},
        {"game\n*start\nbg black,99,100,\"sub\\probe.dll\"\n", "エフェクトに指定したDLLが不正です"},
    };
    for (const Case& c : cases) {
        // The define line is added here, so a case can open with its own define commands or go
        // straight to `game`.
        PluginRun run = play(game, std::string("*define\n") + c.script + "end\n");
        EXPECT_EQ(run.result.exit_code, 1) << c.script;
        EXPECT_NE(run.result.err.find(c.message), std::string::npos) << c.script << run.result.err;
    }
}

TEST_F(PluginE2e, EffectLibraryGetsItsCall) {
    PluginRun run = play(game,
                   "*define\neffect 5,99,400,\"probe.dll/opt\"\ngame\n*start\nbg \"bg.bmp\",5\n"
                   "seteffectspeed 1\nbg black,99,400,\"probe.dll\"\nseteffectspeed 2\n"
                   "bg \"bg.bmp\",5\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    // Type 99 read from the effect table takes its library from there; half
    // speed halves the duration; instant speed never calls the library.
    EXPECT_EQ(log_lines(game), (std::vector<std::string>{"effect 0 0 639 479 opt 400 1", "effect 0 0 639 479  200 1"}));
    // The last `bg` ran at instant speed without the library, yet its picture must have replaced
    // the black of the effect before it.
    EXPECT_EQ(pixel(run.shot, 320, 240), 0x2040C0u);
}

TEST_F(PluginE2e, EffectLibraryFramesReachTheWindow) {
    add_plugin(game, "wipe");
    game.write_bytes("red.bmp", write_solid_bmp24(640, 480, 0xFF0000));
    // The click ends the script's `click` wait at 2000, which fixes when the wipe starts. It lasts
    // 400, so a stop at 2200 falls halfway, with the edge near x = 320, between the two pixels
    // checked.
    game.write_bytes("input.txt", "at 2000 click\n");
    const std::string script = "*define\ngame\n*start\nbg \"red.bmp\",1\nclick\nbg \"bg.bmp\",99,400,\"wipe.dll\"\nend\n";
    // Stopped halfway through the wipe, the left of the window is new.
    PluginRun half = play(game, script, {"--input", game.file("input.txt"), "--max-time", "2200"});
    // Exit code 3 is how a run stopped by --max-time ends; the screenshot is still written.
    EXPECT_EQ(half.result.exit_code, 3) << half.result.err;
    EXPECT_EQ(pixel(half.shot, 100, 240), 0x2040C0u);
    EXPECT_EQ(pixel(half.shot, 600, 240), 0xFF0000u);
    PluginRun whole = play(game, script, {"--input", game.file("input.txt")});
    ASSERT_EQ(whole.result.exit_code, 0) << whole.result.err;
    EXPECT_EQ(pixel(whole.shot, 600, 240), 0x2040C0u);
}

TEST_F(PluginE2e, GarbageFromAPluginIsSurvived) {
    add_plugin(game, "garbage");
    // One library is used in every role: a layer with a timer of 10, a command, a message receiver
    // and a print effect. Reaching `end` with exit code 0 is the main check.
    PluginRun run = play(game,
                   "*define\nsetlayer 0,10,\"garbage.dll\"\ngame\n*start\nbg \"bg.bmp\",1\n"
                   "lsp 0,\":c/3,100000,1;cells.bmp\",10,10\nlsp 1,\"*0\"\nprint 1\n"
                   "exec_dll \"garbage.dll\"\ngetret %1\ngetret $1\n"
                   "layermessage 0,\"x\"\ngetret %2\ngetret $2\n"
                   "wait 100\nprint 99,100,\"garbage.dll\"\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(run.dump["numeric"]["1"].number, -123456);
    // Both texts arrive as exactly 255 characters, through the command and through the message
    // alike.
    EXPECT_EQ(run.dump["string"]["1"].text, std::string(255, 'A'));
    // The lowest 32-bit integer must come through with its sign and value unchanged.
    EXPECT_EQ(run.dump["numeric"]["2"].number, -2147483648.0);
    EXPECT_EQ(run.dump["string"]["2"].text, std::string(255, 'A'));
}

// The functions of the executable that libraries see: the twenty of the
// interface and the entry point, nothing of the engine's insides.
TEST(PluginExports, TheExecutableExportsTheInterface) {
    if (::access("/usr/bin/nm", X_OK) != 0) GTEST_SKIP() << "no nm";
    // With --defined-only each line has three fields: address, kind and name. Undefined symbols
    // carry no address and would put the reading loop below out of step.
    RunResult r = run_program({"/usr/bin/nm", "-D", "--defined-only", KALEID_BINARY});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::set<std::string> functions;
    std::istringstream lines(r.out);
    // Kind "T" marks global functions in the code section; data and weak symbols are passed over.
    for (std::string address, kind, name; lines >> address >> kind >> name;)
        if (kind == "T") functions.insert(name);
    // Comparing whole sets fails on an extra function as well as on a lost one, so a change to the
    // interface must be made here too.
    EXPECT_EQ(functions, (std::set<std::string>{"AllocDIB", "BltBGTo", "BltSpriteTo", "DrawBG", "DrawBG2",
                                                 "DrawClear", "DrawFill", "DrawSP", "DrawSP2", "FreeDIB",
                                                 "GetSpriteData", "KLAGetFile", "KaleidDoEvents", "KaleidGetDestDC",
                                                 "KaleidGetFontType", "KaleidGetSrcDC", "KaleidGetWindow",
                                                 "KaleidGetWindowSize", "KaleidRefreshWindow", "RenderSprite",
                                                 "main"}));
}

TEST_F(PluginE2e, ExamplePlugins) {
    add_plugin(game, "picinfo");
    add_plugin(game, "bubbles");
    PluginRun run = play(game,
                   "*define\nsetlayer 0,50,\"bubbles.dll/4 20\"\ngame\n*start\nbg \"bg.bmp\",1\n"
                   "exec_dll \"picinfo.dll/pic.bmp\"\ngetret %1\ngetret $1\n"
                   "lsp 10,\"*0\"\nprint 1\nwait 600\nlayermessage 0,\"speed 2\"\ngetret %2\nend\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    // picinfo answers for the 32x16 pic.bmp: the number is the width, the text gives both sides.
    EXPECT_EQ(run.dump["numeric"]["1"].number, 32);
    EXPECT_EQ(run.dump["string"]["1"].text, "32x16");
    // Twelve intervals of 50 fit into the wait of 600; the floor of 10 leaves some slack below
    // that.
    EXPECT_GE(run.dump["numeric"]["2"].number, 10);
}

}  // namespace
}  // namespace kaleid::test
