// The author tools' command lines: --help is an answer, not an error; a bad
// option or value is named; extraction leaves files already there alone
// unless --force says otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/writers.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Runs a tool with its path as the first argument and hands back its exit code, standard output
// and standard error, which the tests below check separately.
RunResult tool(const char* path, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
}

TEST(ToolOptions, HelpGoesToStandardOutput) {
    for (const char* path : {KALEID_ARC_TOOL, KALEID_SCRIPT_TOOL}) {
        // The last form asks for help after a command that lacks its archive: help must win over
        // the missing argument.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"list", "--help"}}) {
            RunResult r = tool(path, args);
            EXPECT_EQ(r.exit_code, 0) << path;
            // A match at position 0 means that the output begins with the usage text.
            EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
    }
}

// Each row breaks the command line in one way: a bad value, a missing value, an unknown option or
// command, or too few arguments. The files named are never created, so the complaint has to come
// from the command line itself.
TEST(ToolOptions, BadOptionsAreNamed) {
    struct Case {
        const char* path;
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {KALEID_ARC_TOOL, {"create", "--method", "fast", "a.kla", "dir"}, "--method takes auto, stored, lzss or spb, not \"fast\""},
        {KALEID_ARC_TOOL, {"list", "--prefix", "7", "a.kla"}, "--prefix takes 0, 1, 2 or 3, not \"7\""},
        {KALEID_ARC_TOOL, {"list", "--prefix"}, "--prefix needs a value"},
        {KALEID_ARC_TOOL, {"list", "--bogus", "a.kla"}, "unknown option --bogus"},
        {KALEID_ARC_TOOL, {"shrink", "a.kla"}, "unknown command \"shrink\""},
        {KALEID_ARC_TOOL, {"extract", "a.kla"}, "extract takes ARCHIVE and DIR"},
        {KALEID_SCRIPT_TOOL, {"scramble", "--bogus", "in", "out"}, "unknown option --bogus"},
        {KALEID_SCRIPT_TOOL, {"mangle", "in", "out"}, "unknown command \"mangle\""},
        {KALEID_SCRIPT_TOOL, {"scramble", "in"}, "scramble takes INPUT and OUTPUT"},
    };
    for (const Case& c : cases) {
        RunResult r = tool(c.path, c.args);
        EXPECT_EQ(r.exit_code, 2) << c.named;
        // The added line end means the message must finish there, so a longer option name or extra
        // words after it would fail the check.
        EXPECT_NE(r.err.find(c.named + "\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: "), std::string::npos);
    }
}

TEST(ToolOptions, ExtractKeepsExistingFilesUnlessForced) {
    GameDir work;
    // The backslash in the stored name separates directories: the entry comes out as
    // out/sub/new.txt.
    work.write_bytes("arc.kla", kla({{"story.txt", "from the archive"}, {"sub\\new.txt", "new"}}));
    std::string archive = work.file("arc.kla"), out = work.file("out");
    ASSERT_EQ(tool(KALEID_ARC_TOOL, {"extract", "--quiet", archive, out}).exit_code, 0);
    // One file now differs from the archive and the other is gone, so the next extraction meets
    // both a conflict and a gap.
    work.write_bytes("out/story.txt", "edited by the author");
    std::remove(work.file("out/sub/new.txt").c_str());

    RunResult again = tool(KALEID_ARC_TOOL, {"extract", "--quiet", archive, out});
    // Keeping a file gives status 1, apart from the 2 of a bad command line, although the rest of
    // the archive is still extracted.
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.err.find("story.txt exists; not replaced (--force replaces it)"), std::string::npos)
        << again.err;
    EXPECT_EQ(work.read_bytes("out/story.txt"), "edited by the author");
    EXPECT_EQ(work.read_bytes("out/sub/new.txt"), "new");  // what is missing still comes out

    // The same command with --force succeeds and replaces the edited text with the archive's.
    RunResult forced = tool(KALEID_ARC_TOOL, {"extract", "--force", "--quiet", archive, out});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(work.read_bytes("out/story.txt"), "from the archive");
}

}  // namespace
}  // namespace kaleid::test
