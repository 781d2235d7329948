// The command line as a newcomer meets it: a directory without a script, a
// script that runs off its end, output files that cannot be written, PNG
// screenshots, the time limit's last word, --version and --scale.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bare_inflate.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

const char* kEnding = "*define\ngame\n*start\nend\n";

TEST(CommandLine, DirectoryWithoutScriptIsUnusable) {
    GameDir game;
    game.write_bytes("readme.txt", "not a script\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err, "kaleid: no script in " + game.path() +
                         ": expected 0.txt … 99.txt, kaleid.zat or kaleid.dat\n");
    EXPECT_TRUE(r.dump.empty());
}

struct EndCase {
    std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text
    bool scramble;                                           // the first file becomes kaleid.zat
    std::string place;                                       // "file line:N" of the report
};

TEST(CommandLine, RunningOffTheEndNamesTheLastRealLine) {
    const std::vector<EndCase> cases = {
        {{{"0.txt", "*define\ngame\n*start\nmov %1,1\n"}}, false, "0.txt line:4"},
        {{{"0.txt", "*define\ngame\n*start\nmov %1,1"}}, false, "0.txt line:4"},
        {{{"0.txt", "*define\ngame\n*start\n"}, {"3.txt", "mov %1,2\n\n\n"}}, false, "3.txt line:1"},
        {{{"00.txt", "*define\ngame\n*start\nmov %1,1\n"}}, false, "00.txt line:4"},
        {{{"plain.txt", "*define\ngame\n*start\nmov %1,1\nmov %2,2\n"}}, true, "kaleid.zat line:5"},
    };
    for (const EndCase& c : cases) {
        GameDir game;
        for (const auto& [name, text] : c.files) game.write_script(name, text);
        if (c.scramble) {
            RunResult tool = run_program({KALEID_SCRIPT_TOOL, "scramble", game.file(c.files[0].first),
                                          game.file("kaleid.zat")});
            ASSERT_EQ(tool.exit_code, 0) << tool.err;
            std::remove(game.file(c.files[0].first).c_str());
        }
        RunResult r = run_kaleid(game);
        EXPECT_EQ(r.exit_code, 1) << c.place;
        EXPECT_EQ(r.err.substr(0, r.err.find('|')),
                  "スクリプトエラー\nファイルの終端に達しました。\n\n" + c.place + "\n\n")
            << r.err;
        EXPECT_EQ(r.err.find("099.txt"), std::string::npos) << r.err;
    }
}

TEST(CommandLine, UnwritableOutputIsFoundBeforeTheGameStarts) {
    GameDir game, io;
    game.write_script("0.txt", kEnding);
    io.write_bytes("plain-file", "x");
    ::mkdir(io.file("a-directory").c_str(), 0755);
    const std::vector<std::string> options = {"--dump-state", "--screenshot", "--trace", "--record-audio"};
    const std::vector<std::pair<std::string, std::string>> paths = {
        {io.file("missing/out"), "no directory"},
        {io.file("a-directory"), "directory"},
        {io.file("plain-file/out"), "not a directory"},
    };
    for (const std::string& option : options) {
        for (const auto& [path, why] : paths) {
            // Asked last, it wins over the dump run_kaleid asks for; the good
            // dump below shows that nothing ran.
            GameDir out;
            std::vector<std::string> argv = {KALEID_BINARY_PATH, "--headless", option, path};
            if (option != "--dump-state") argv.insert(argv.end(), {"--dump-state", out.file("dump.json")});
            argv.push_back(game.path());
            RunResult r = run_program(argv);
            EXPECT_EQ(r.exit_code, 2) << option << " " << path << ": " << r.err;
            EXPECT_EQ(r.err.rfind("kaleid: " + option + " " + path + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
            EXPECT_FALSE(out.exists("dump.json")) << option;
        }
    }
    GameDir out;
    RunResult same = run_program({KALEID_BINARY_PATH, "--headless", "--dump-state", out.file("x"),
                                  "--screenshot", out.file("x"), game.path()});
    EXPECT_EQ(same.exit_code, 2);
    EXPECT_NE(same.err.find("both name"), std::string::npos) << same.err;
}

uint32_t be32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// The PNG's RGB rows, top first: its chunks read, IDAT inflated and every
// row's filter undone, by this test's own reader.
std::vector<uint8_t> png_rgb(const std::string& png, uint32_t& width, uint32_t& height) {
    std::string idat;
    width = height = 0;
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = be32(png, at);
        std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = be32(png, at + 8);
            height = be32(png, at + 12);
        }
        if (type == "IDAT") idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    size_t row_bytes = width * 3;
    std::vector<uint8_t> raw((row_bytes + 1) * height);
    if (bare_inflate(reinterpret_cast<const uint8_t*>(idat.data()), idat.size(), raw.data(), raw.size()) !=
        raw.size())
        return {};
    std::vector<uint8_t> out(row_bytes * height);
    for (size_t y = 0; y < height; ++y) {
        uint8_t filter = raw[y * (row_bytes + 1)];
        const uint8_t* in = &raw[y * (row_bytes + 1) + 1];
        for (size_t x = 0; x < row_bytes; ++x) {
            int a = x >= 3 ? out[y * row_bytes + x - 3] : 0;
            int b = y > 0 ? out[(y - 1) * row_bytes + x] : 0;
            int c = x >= 3 && y > 0 ? out[(y - 1) * row_bytes + x - 3] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            int predictor = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth : 0;
            out[y * row_bytes + x] = static_cast<uint8_t>(in[x] + predictor);
        }
    }
    return out;
}

TEST(CommandLine, ScreenshotNamedPngIsAPng) {
    GameDir game, io;
    game.write_script("0.txt", ";mode320\n*define\ngame\n*start\nbg \"#3366cc\",1\nend\n");
    for (const std::string name : {"shot.png", "SHOT.PNG"}) {
        RunResult r = run_kaleid(game, {"--screenshot", io.file(name)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::string png = io.read_bytes(name);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgb = png_rgb(png, width, height);
        EXPECT_EQ(width, 320u);
        EXPECT_EQ(height, 240u);
        ASSERT_EQ(rgb.size(), 320u * 240 * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            ASSERT_EQ(rgb[i], 0x33) << i;
            ASSERT_EQ(rgb[i + 1], 0x66) << i;
            ASSERT_EQ(rgb[i + 2], 0xcc) << i;
        }
    }
}

TEST(CommandLine, TimeLimitSaysWhereTheScriptStood) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\n*loop\nwait 100\ngoto *loop\n");
    RunResult r = run_kaleid(game, {"--max-time", "1000"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "kaleid: --max-time 1000 ms ran out at 0.txt line 5\n");
}

TEST(CommandLine, VersionAndWindowOptions) {
    RunResult version = run_program({KALEID_BINARY_PATH, "--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("kaleid ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);

    GameDir game;
    game.write_script("0.txt", kEnding);
    // Headless has no window to size; the options are still taken.
    EXPECT_EQ(run_kaleid(game, {"--scale", "2", "--fullscreen"}).exit_code, 0);
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not \"0\""},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not \"9\""},
        {{"--scale", "two"}, "--scale takes a whole number from 1 to 8, not \"two\""},
        {{"--max-time", "soon"}, "--max-time takes a number of milliseconds, not \"soon\""},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
    };
    for (const auto& [args, named] : bad) {
        RunResult r = run_kaleid(game, args);
        EXPECT_EQ(r.exit_code, 2) << named;
        EXPECT_EQ(r.err.rfind("kaleid: " + named + "\n", 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace kaleid::test
