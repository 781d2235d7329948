// kaleid-check on small broken games: each kind of problem at its line, all
// of them in one run, the engine's own line for the same fault, and nothing
// on the demo.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

RunResult check(const GameDir& dir) { return run_program({KALEID_CHECK_TOOL, dir.path()}); }

std::string game(const std::string& define, const std::string& body) {
    return "*define\n" + define + "game\n*start\n" + body;
}

TEST(KaleidCheck, FindsEachKindOfProblemAtItsLine) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> expected;  // the report's lines, in order
    };
    for (const Case& c : std::vector<Case>{
             {"unknown command", game("", "mov %1,1\nfoo 1\nend\n"),
              {"0.txt:5: error: 不正な命令\"foo\"です。 (unknown command \"foo\")"}},
             {"define command in the game", game("", "numalias a,1\nend\n"),
              {"0.txt:4: error: 不正な命令\"numalias\"です。 (\"numalias\" runs only in the *define block)"}},
             {"game command in the define block", game("bg black,1\n", "end\n"),
              {"0.txt:2: error: 不正な命令\"bg\"です。 (\"bg\" runs only in the game, not in the *define block)"}},
             {"define routine called from the define block", game("gosub *setup\n", "end\n*setup\nnumalias a,1\nreturn\n"),
              {}},
             {"jump to a missing label", game("", "if %1==0 goto *nowhere\nend\n"),
              {"0.txt:4: error: ラベル*nowhereは存在しません (no label *nowhere)"}},
             {"choice to a missing label", game("", "select \"あ\",*a,\n  \"い\",*b\n*a\nend\n"),
              {"0.txt:6: error: ラベル*bは存在しません (no label *b)"}},
             {"duplicate label", game("", "gosub *a\nend\n*a\nreturn\n*A\nreturn\n"),
              {"0.txt:8: error: ラベル*aの多重定義です。 (label *a is defined twice; the first is at line 6)"}},
             {"missing picture", game("", "bg \"there.bmp\",1\nld c,\":a;gone.bmp\",1\nend\n"),
              {"0.txt:5: error: ファイルgone.bmpを開けません。 (\"gone.bmp\" is neither in the game directory nor in "
               "its archives)"}},
             {"label nothing reaches", game("", "end\n*orphan\nmov %1,1\nend\n"),
              {"0.txt:5: warning: label *orphan is never reached: nothing jumps or calls there"}},
             {"lines after end", game("", "end\nmov %1,1\n*later\nend\n"),
              {"0.txt:5: warning: this line is never reached: it follows an end, return, goto or select",
               "0.txt:6: warning: label *later is never reached: nothing jumps or calls there"}},
             {"pictures the game's own tools make",
              game("createdummy \"made.bmp\"\n", "bg \"MADE.bmp\",1\nbmpcut \"there.bmp\",2,1\nld c,\"_there.bmp10.bmp\",1\nend\n"),
              {}},
             {"clean game", game("numalias a,1\n", "mov %a,1\nif %a==1 goto *x\n*x\nend\n"), {}},
         }) {
        GameDir dir;
        dir.write_script("0.txt", c.script);
        // The picture is there in all cases, so the missing one is the only name to report,
        // without the ":a;" in front of it.
        dir.write_bytes("there.bmp", write_solid_bmp24(2, 2, 0));
        RunResult r = check(dir);
        std::string expected;
        bool error = false;
        for (const std::string& line : c.expected) {
            expected += line + "\n";
            // Warnings alone leave the exit code at 0; one error line makes it 1.
            error = error || line.find(": error: ") != std::string::npos;
        }
        // The whole output is compared, so an extra line fails as surely as a missing one, and so
        // does a wrong order.
        EXPECT_EQ(r.out, expected) << c.what;
        EXPECT_EQ(r.exit_code, error ? 1 : 0) << c.what << "\n" << r.err;
    }
}

TEST(KaleidCheck, ReportsEveryProblemInOneRun) {
    GameDir dir;
    dir.write_script("0.txt", game("", "foo\ngoto *none\n*a\n*a\nbaz\nend\n"));
    RunResult r = check(dir);
    EXPECT_EQ(r.exit_code, 1);
    for (const char* line : {"0.txt:4: error: 不正な命令\"foo\"", "0.txt:5: error: ラベル*none", "0.txt:7: error: ラベル*a",
                             "0.txt:8: error: 不正な命令\"baz\""})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.err.find("4 errors"), std::string::npos) << r.err;
}

// The line the checker gives is the one the engine's own error report names.
TEST(KaleidCheck, LinesMatchTheEnginesReport) {
    for (const std::string& body : {std::string("mov %1,1\n\nfoo 1\nend\n"), std::string("mov %1,1\ngoto *gone\nend\n"),
                                    std::string("select \"あ\",*a,\n \"い\",*gone\n*a\nend\n")}) {
        GameDir dir;
        dir.write_script("0.txt", game("", body));
        // The option answers the select of the third script, so that the engine gets to the jump
        // without a player.
        RunResult engine = run_kaleid(dir, {"--choose", "1"});
        std::smatch m;
        // The match keeps pointers into engine.err, so the result must stay alive until the number
        // is read below.
        ASSERT_TRUE(std::regex_search(engine.err, m, std::regex("0\\.txt line:(\\d+)"))) << engine.err;
        RunResult r = check(dir);
        // The text before the first ": error" is the file name and the line. With no error in the
        // report, the whole output is compared and the check fails.
        EXPECT_EQ(r.out.substr(0, r.out.find(": error")), "0.txt:" + m[1].str()) << body << r.out;
    }
}

TEST(KaleidCheck, NothingOnTheDemo) {
    RunResult r = run_program({KALEID_CHECK_TOOL, KALEID_DEMO_DIR});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Warnings go to the same output but do not change the exit code, so the empty output is what
    // rules them out.
    EXPECT_EQ(r.out, "");
}

// Exit code 2 means that the check could not be done, as opposed to 1 for errors found in a game.
// A folder without a script counts as such a case, like an unknown option or two folders at once.
TEST(KaleidCheck, UsageErrors) {
    GameDir empty;
    EXPECT_EQ(check(empty).exit_code, 2);
    EXPECT_EQ(run_program({KALEID_CHECK_TOOL, "--frobnicate"}).exit_code, 2);
    EXPECT_EQ(run_program({KALEID_CHECK_TOOL, "a", "b"}).exit_code, 2);
    EXPECT_EQ(run_program({KALEID_CHECK_TOOL, "--help"}).exit_code, 0);
}

}  // namespace
}  // namespace kaleid::test
