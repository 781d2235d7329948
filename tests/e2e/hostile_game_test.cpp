// Games written to hurt the engine: files far too large, memory running out,
// names that reach outside the game, counters that wrap. Each ends in a clear
// script error or a defined result, and the state dump is still written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child_usage.h"
#include "support/flac_writer.h"
#include "support/game_dir.h"
#include "support/jpeg_writer.h"

namespace kaleid::test {
namespace {

// A file of `size` bytes that takes no room on disk.
void write_sparse(const GameDir& game, const std::string& name, off_t size) {
    // The empty file has to exist first, because truncate changes the size of a file but does not
    // create one. The bytes added by growing it are a hole that reads as zeros.
    game.write_bytes(name, "");
    // A failed ASSERT returns from this helper alone, so the calling test would go on with a file
    // of the wrong size.
    ASSERT_EQ(::truncate(game.file(name).c_str(), size), 0);
}

// Checks one failure from two sides: the error text on stderr and the state dump. The title has to
// be the whole first line of stderr, while the message is matched by a part of it, in the dump.
// r.dump must be filled before the call.
void expect_error(const RunResult& r, const std::string& title, const std::string& message_part) {
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), title) << r.err;
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "error");
    EXPECT_EQ(dump["error"]["title"].text, title);
    EXPECT_NE(dump["error"]["message"].text.find(message_part), std::string::npos) << dump["error"]["message"].text;
}

TEST(HostileGame, HugeFilesAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* what;
        const char* big_file;
        // The size is an off_t and is cast before the shift, since 3 << 30 is 3221225472, above
        // the 2147483647 a 32-bit int can hold.
        off_t size;
        const char* statements;
    };
    // The first case has no statement of its own: 1.txt is a script file that the engine finds
    // beside 0.txt, so the refusal comes without the game naming it. The other three reach the
    // size check through a picture, a sound and an ini command.
    const std::vector<Case> cases = {
        {"a 3 GB script file", "1.txt", off_t{3} << 30, ""},
        {"a picture", "big.bmp", off_t{300} << 20, "bg \"big.bmp\",1\n"},
        {"a sound", "big.wav", off_t{300} << 20, "dwave 0,\"big.wav\"\n"},
        {"an ini file", "big.ini", off_t{300} << 20, "getini $0,\"big.ini\",\"a\",\"b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir game;
        game.write_script("0.txt", std::string("*define\ngame\n*start\n") + c.statements + "end\n");
        write_sparse(game, c.big_file, c.size);
        expect_error(run_kaleid(game), "ロードエラー", std::string("ファイル") + c.big_file + "が大きすぎます。");
    }
}

// The string starts at 16 bytes, so after 26 doublings it would be 1 GiB. Holding the 512 MiB
// string while building that one already needs 1536 MiB, more than the limit of about 1465 MiB, so
// the endless loop is sure to end in a failed allocation.
TEST(HostileGame, MemoryRunningOutEndsAsAScriptErrorWithADump) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
    GameDir game;
    // The string doubles until no memory is left for it.
    game.write_script("0.txt", "*define\ngame\n*start\nmov $0,\"0123456789abcdef\"\n*twice\nadd $0,$0\ngoto *twice\n");
    GameDir io;
    std::string dump = io.file("dump.json");
    // The limit is in KiB and is set in the shell, which then replaces itself with the engine:
    // exec keeps the limit, and the exit status is the engine's own. The first argument after the
    // command string becomes $0, the rest become "$@".
    RunResult r = run_program({"/bin/sh", "-c", "ulimit -v 1500000; exec \"$0\" \"$@\"", KALEID_BINARY, "--headless",
                               "--dump-state", dump, game.path()});
    // The dump was asked for by hand on the command line, so it is read back here for
    // expect_error.
    r.dump = io.read_bytes("dump.json");
    expect_error(r, "エラー", "メモリが足りません。");
#endif
}

// Ten channels that each kept the decoded sound would need 2560 MiB, so staying below 1 GiB shows
// that decoding stops early.
TEST(HostileGame, SoundsThatExpandEnormouslyStayWithinTheDecodedBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory would be measured too";
#else
    GameDir game;
    // 17 KB that decode to 256 MiB each: two fit the budget, the third is a
    // sound the engine cannot open.
    game.write_bytes("bomb.wav", silent_flac(1024));
    std::string script = "*define\ngame\n*start\n";
    for (int channel = 0; channel < 10; ++channel) script += "dwave " + std::to_string(channel) + ",\"bomb.wav\"\n";
    game.write_script("0.txt", script + "end\n");
    // The game runs twice: this run is for its peak memory alone and its result is dropped, the
    // next one supplies the error text and the dump.
    long peak = peak_rss_kib([&] { run_kaleid(game); });
    RunResult r = run_kaleid(game);
    expect_error(r, "ロードエラー", "ファイルbomb.wavを開けません。");
    EXPECT_EQ(parse_json(r.dump)["position"]["line"].number, 6);  // the third dwave
    EXPECT_LT(peak, 1024 * 1024);  // under 1 GiB
#endif
}

TEST(HostileGame, AProgressivePictureThatRepeatsItsScansIsRefused) {
    GameDir game;
    game.write_bytes("bomb.jpg", progressive_scans_jpeg(1024, 1024, 2000));
    game.write_script("0.txt", "*define\ngame\n*start\nbg \"bomb.jpg\",1\nend\n");
    // The title is the general one, not the load error used for a file that is too large or cannot
    // be opened.
    expect_error(run_kaleid(game), "エラー", "JPEGがロード出来ません。");
}

// The body runs for 2147483640 and 2147483645. The next step would give 2147483650, past the
// largest 32-bit value. A counter that wrapped to a negative number would stay below the end value
// and the loop would go on.
TEST(HostileGame, AForLoopWhoseCounterWouldWrapEnds) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nfor %1 = 2147483640 to 2147483647 step 5\n"
                               "mov %2,%2+1\nnext\nend\n");
    // The time limit is there so that a loop without an end fails the test instead of hanging it.
    RunResult r = run_kaleid(game, {"--max-time", "60000"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(r.dump)["numeric"]["2"].number, 2);
}

TEST(HostileGame, TraceAndRecordingReplaceALinkInsteadOfWritingThroughIt) {
    GameDir game, io, outside;
    game.write_script("0.txt", "*define\ngame\n*start\nwait 100\nend\n");
    outside.write_bytes("victim", "keep me");
    // Both output names are links to the victim before the engine starts, so opening them plainly
    // for writing would overwrite the victim.
    for (const char* name : {"trace.txt", "sound.wav"})
        ASSERT_EQ(::symlink(outside.file("victim").c_str(), io.file(name).c_str()), 0);
    RunResult r = run_kaleid(game, {"--trace", io.file("trace.txt"), "--record-audio", io.file("sound.wav")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(outside.read_bytes("victim"), "keep me");
    struct stat st;
    for (const char* name : {"trace.txt", "sound.wav"}) {
        // lstat looks at the name itself. stat would follow a link that was still there and report
        // the victim, which is a regular file too, so the check would pass wrongly.
        ASSERT_EQ(::lstat(io.file(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    EXPECT_NE(io.read_bytes("trace.txt").find("命令:wait"), std::string::npos);
    EXPECT_EQ(io.read_bytes("sound.wav").substr(0, 4), "RIFF");
}

TEST(HostileGame, AnExitFileThatCannotBeWrittenMakesTheStatusNonZero) {
    // The directory is there when the run starts, so the check before the
    // game passes, and gone when the run ends: only the write at exit fails.
    for (const char* option : {"--dump-state", "--screenshot"}) {
        GameDir game, io;
        const std::string gone = io.file("gone");
        ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
        // The game removes the directory itself while it runs. rmdir takes empty directories only,
        // which holds here as long as the output is not written before the exit.
        game.write_script("0.txt", "*define\ngame\n*start\nwinexec \"rmdir " + gone + "\",1\nend\n");
        RunResult r = run_program({KALEID_BINARY, "--headless", option, gone + "/out", game.path()});
        EXPECT_NE(r.exit_code, 0) << option;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    }
}

TEST(HostileGame, AMillionInputEventsAtOnceAreCutToTheQueuesBound) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nwait 200\nmov %1,1\nend\n");
    std::string input;
    // A line is 14 bytes, so the million lines take 14 MB and fit the reserved 16 MB without the
    // string being moved as it grows.
    input.reserve(16 * 1000000);
    for (int i = 0; i < 1000000; ++i) input += "at 0 move 5 5\n";
    game.write_bytes("input.txt", input);
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 500);
    // The script got past its wait, so dropping events does not stop the game.
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 1);
    size_t first = r.err.find("later ones are dropped");
    EXPECT_NE(first, std::string::npos) << r.err.substr(0, 500);
    EXPECT_EQ(r.err.find("later ones are dropped", first + 1), std::string::npos);  // said once
}

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string comes back. A
// path ending in a slash would give an empty name.
std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(HostileGame, NamesThatLeaveTheGameDirectoryAreRefused) {
    GameDir outside;
    outside.write_bytes("victim.txt", "keep me");
    outside.write_bytes("a.ini", "[a]\nb=secret\n");
    // The relative form leads to the outside folder when both test folders share a parent
    // directory. It climbs out of the game in either case.
    const std::string up = "..\\" + base_name(outside.path()) + "\\";
    const std::string absolute = outside.path();
    // The names climb out with "..", start at the root, start at a drive letter, or go down into
    // sub and then up twice, which nets one level above the game. They are spread over commands
    // that remove, create, read, look up and load.
    const std::vector<std::string> statements = {
        "fileremove \"" + up + "victim.txt\"",
        "fileremove \"" + absolute + "/victim.txt\"",
        "fileremove \"sub\\..\\..\\" + base_name(outside.path()) + "\\victim.txt\"",
        "filecreate \"" + up + "made.txt\"",
        "readfile $0,\"" + up + "victim.txt\"",
        "fileexist %0,\"" + absolute + "/victim.txt\"",
        "fileexist %0,\"C:\\victim.txt\"",
        "getini $0,\"" + up + "a.ini\",\"a\",\"b\"",
        "bg \"" + up + "victim.txt\",1",
        "dwave 0,\"" + up + "victim.txt\"",
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        GameDir game;
        game.write_script("0.txt", "*define\ngame\n*start\n" + statement + "\nend\n");
        RunResult r = run_kaleid(game);
        expect_error(r, "エラー", "ゲームのフォルダの外にあります。");
        // The error alone is not enough: the file must be untouched, nothing created, and no
        // string variable set, so that nothing read from outside reaches the script.
        EXPECT_EQ(outside.read_bytes("victim.txt"), "keep me");
        EXPECT_FALSE(outside.exists("made.txt"));
        EXPECT_EQ(parse_json(r.dump)["string"].fields.size(), 0u);
    }
}

TEST(HostileGame, FileremoveKeepsTheGamesOwnScriptAndArchives) {
    GameDir game;
    // The names differ from those on disk in case or take a detour through sub, so a plain text
    // comparison with the protected names would miss them. The final mov shows that a refused
    // removal does not end the script.
    game.write_script("0.txt", "*define\ngame\n*start\nfileremove \"0.TXT\"\nfileremove \"sub\\..\\5.txt\"\n"
                               "fileremove \"arc.kla\"\nfileremove \"data\\ARC3.KLA\"\nfileremove \"kaleid.zat\"\n"
                               "fileremove \"sub\\..\\notes.txt\"\nmov %1,1\nend\n");
    game.write_bytes("5.txt", "; more\n");
    game.write_bytes("arc.kla", "x");
    ASSERT_EQ(::mkdir(game.file("data").c_str(), 0755), 0);
    game.write_bytes("data/arc3.kla", "x");
    game.write_bytes("kaleid.zat", "x");
    game.write_bytes("notes.txt", "x");
    // The folder exists so that names going through sub\.. resolve on disk as well.
    ASSERT_EQ(::mkdir(game.file("sub").c_str(), 0755), 0);
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_json(r.dump)["numeric"]["1"].number, 1);
    for (const char* kept : {"0.txt", "5.txt", "arc.kla", "data/arc3.kla", "kaleid.zat"})
        EXPECT_TRUE(game.exists(kept)) << kept;
    EXPECT_FALSE(game.exists("notes.txt"));  // a file of the game's own making goes
}

}  // namespace
}  // namespace kaleid::test
