// The real binary, headless, on small game directories: exit statuses, the
// state dump, the error report, the trace, screenshots and the script tool.
#include <gtest/gtest.h>

#include <fstream>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Runs the built program and the script tool as separate processes and checks what a caller can
// observe: exit status, error output, dump, trace and image. The statuses fixed here are 0 for a
// game that ended or was closed, 1 for a script error, 2 for a bad command line and 3 for the time
// limit. Most tests write a script into a temporary game directory and run it there; this script,
// which runs to its end without help, serves those that need a game known to work.
const char* kEnding = "*define\ngame\n*start\nmov %1,5\nmov $2,\"あいう\"\nこんにちは\nend\n";

TEST(Cli, EndingGameExitsZeroWithDump) {
    GameDir game;
    game.write_script("0.txt", kEnding);
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "end");
    EXPECT_EQ(dump["numeric"]["1"].number, 5);
    EXPECT_EQ(dump["numeric"].fields.size(), 1u);  // only non-zero variables
    EXPECT_EQ(dump["string"]["2"].text, "あいう");
    EXPECT_EQ(dump["position"]["file"].text, "0.txt");
    // The position is that of the end command, counted from 1 with *define as the first line.
    EXPECT_EQ(dump["position"]["line"].number, 7);
    EXPECT_EQ(dump["text"][0].text, "こんにちは");
    EXPECT_FALSE(dump.has("error"));
}

TEST(Cli, ScriptErrorExitsOneWithTitleThenReport) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nmov %1,1\nfoo\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    // The whole text is compared, blank lines included: title, message, place, then the two lines
    // before the failing one marked with | and the failing line with >.
    EXPECT_EQ(r.err, "構文エラー\n不正な命令\"foo\"です。\n\n0.txt line:5\n\n|*start\n|mov %1,1\n>foo\n");
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "error");
    EXPECT_EQ(dump["error"]["title"].text, "構文エラー");
    // Each of these characters takes three bytes in UTF-8, so six bytes are the first two
    // characters.
    EXPECT_EQ(dump["error"]["message"].text.substr(0, 6), "不正");
}

TEST(Cli, MaxTimeExitsThree) {
    GameDir game;
    // definereset restarts forever; every start waits 505 ms of engine time.
    game.write_script("0.txt", "*define\ngame\n*start\ndefinereset\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--max-time", "1800", "--trace", io.file("trace.txt")});
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_EQ(parse_json(r.dump)["exit"].text, "timeout");
    // The define block ran again after each restart.
    std::string trace = io.read_bytes("trace.txt");
    size_t games = 0;
    for (size_t at = trace.find("命令:game"); at != std::string::npos; at = trace.find("命令:game", at + 1)) ++games;
    // Three starts of 505 ms take 1515 ms and fit into the limit of 1800, so at least three runs
    // of the define block must show in the trace.
    EXPECT_GE(games, 3u);
    EXPECT_NE(trace.find("0.txt line:2 命令:game\n"), std::string::npos);
}

TEST(Cli, InputCloseEndsTheRunAsClosed) {
    GameDir game;
    // A script that never waits still meets the close.
    game.write_script("0.txt", "*define\ngame\n*start\n*loop\ngoto *loop\n");
    game.write_bytes("input.txt", "at 800 close\n");
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The status is 0 as for a normal end, so only the dump tells the two apart.
    EXPECT_EQ(parse_json(r.dump)["exit"].text, "closed");
}

TEST(Cli, BadCommandLinesExitTwo) {
    GameDir game;
    // The script itself plays through, so a status of 2 can only come from the arguments.
    game.write_script("0.txt", kEnding);
    game.write_bytes("bad-input.txt", "at 5 jump\n");
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--max-time", "soon"},
        {"--seed", "-1"},
        {"--input", game.file("bad-input.txt")},
        {"--input", game.file("missing.txt")},
    };
    for (const auto& args : cases) {
        RunResult r = run_kaleid(game, args);
        EXPECT_EQ(r.exit_code, 2) << args[0] << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // The program is started directly here because run_kaleid passes the directory of a GameDir,
    // and this case needs a path that does not exist.
    RunResult r = run_program({KALEID_BINARY_PATH, "--headless", game.file("no-such-dir")});
    EXPECT_EQ(r.exit_code, 2);
}

TEST(Cli, ScreenshotIsBlackWindowAtScriptSize) {
    GameDir game;
    game.write_script("0.txt", ";mode400\n*define\ngame\n*start\nend\n");
    GameDir io;
    RunResult r = run_kaleid(game, {"--screenshot", io.file("shot.bmp")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string bmp = io.read_bytes("shot.bmp");
    // The ;mode400 line makes the window 400 × 300. A row of 1200 bytes needs no padding, so the
    // file has exactly 54 + 360000 bytes.
    ASSERT_EQ(bmp.size(), 54u + 400 * 3 * 300);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // BMP numbers are little-endian; the width is at offset 18 and the height at 22.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                     static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
    };
    EXPECT_EQ(u32(18), 400u);
    EXPECT_EQ(u32(22), 300u);
    // The script draws nothing, so every byte behind the header must be zero, which is black.
    EXPECT_EQ(bmp.find_first_not_of('\0', 54), std::string::npos);
}

TEST(Cli, ListCommandsShowsPhasesAndWhatIsBuilt) {
    RunResult r = run_program({KALEID_BINARY_PATH, "--list-commands"});
    EXPECT_EQ(r.exit_code, 0);
    size_t lines = 0;
    for (char c : r.out) lines += c == '\n';
    // The list has one line for each command, so this count changes whenever a command is added or
    // removed.
    EXPECT_EQ(lines, 386u);
    EXPECT_NE(r.out.find("goto                 common  built\n"), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("game                 define  built\n"), std::string::npos);
    // Only the name and phase of btnwait are fixed, not its state.
    EXPECT_NE(r.out.find("btnwait              game    "), std::string::npos);
}

TEST(Cli, CommandNotBuiltYetNamesIt) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nmp3fadeout 10\n");
    RunResult r = run_kaleid(game);
    // Either built by now, or a clear error naming the command.
    if (r.exit_code == 1) {
        EXPECT_NE(r.err.find("mp3fadeout"), std::string::npos) << r.err;
    }
}

TEST(ScriptTool, ScrambledScriptPlaysLikeThePlainOne) {
    GameDir source;
    // The source is stored as Shift-JIS bytes, and the round trip below is compared byte for byte
    // with it.
    source.write_bytes("plain.txt", to_sjis(kEnding));
    for (bool dat : {false, true}) {
        // Each form gets a directory of its own, so the game can only start from the scrambled
        // file just written.
        GameDir game;
        std::string out = game.file(dat ? "kaleid.dat" : "kaleid.zat");
        std::vector<std::string> argv = {KALEID_SCRIPT_TOOL, "scramble"};
        if (dat) argv.push_back("--dat");
        argv.push_back(source.file("plain.txt"));
        argv.push_back(out);
        ASSERT_EQ(run_program(argv).exit_code, 0);
        // A tool that merely copied its input would pass the other checks, so the bytes must
        // differ.
        EXPECT_NE(game.read_bytes(dat ? "kaleid.dat" : "kaleid.zat"), source.read_bytes("plain.txt"));
        RunResult r = run_kaleid(game);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 5);
        // A scrambled script is one file whose offsets count as file numbers up
        // to 99; no such text file exists, so the padded name is shown.
        EXPECT_EQ(parse_json(r.dump)["position"]["file"].text, "058.txt");

        argv[1] = "unscramble";
        // The argument list is used again: a --dat stays in place and input and output are always
        // the last two entries. The run above comes first, so back.txt is not yet in the game
        // directory.
        argv[argv.size() - 2] = out;
        argv.back() = game.file("back.txt");
        ASSERT_EQ(run_program(argv).exit_code, 0);
        EXPECT_EQ(game.read_bytes("back.txt"), source.read_bytes("plain.txt"));
    }
}

TEST(Demo, PlaysToItsEnd) {
    GameDir io;
    // The demo has its own directory, so the dump goes to a temporary one, and --auto-click stands
    // in for the player.
    std::vector<std::string> argv = {KALEID_BINARY_PATH, "--headless", "--auto-click", "--dump-state",
                                     io.file("dump.json"), KALEID_DEMO_DIR};
    RunResult r = run_program(argv);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(io.read_bytes("dump.json"))["exit"].text, "end");
}

}  // namespace
}  // namespace kaleid::test
