// The real binary, headless, on small game directories: exit statuses, the
// state dump, the error report and the command-line contract.
#include <gtest/gtest.h>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

TEST(Cli, EndingGameExitsZeroWithDump) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nmov %1,5\nmov $2,\"あいう\"\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "end");
    EXPECT_EQ(dump["numeric"]["1"].number, 5);
    EXPECT_EQ(dump["string"]["2"].text, "あいう");
    EXPECT_FALSE(dump.has("error"));
}

}  // namespace
}  // namespace kaleid::test
