// Click waits and the reading modes as a player drives them: clicks, Ctrl,
// the n key, autoclick, and the query commands.
#include <gtest/gtest.h>

#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

Played play(const std::string& define, const std::string& game_script, const std::string& input) {
    return play_scripted(define, game_script, input);
}

double numeric(const Played& p, int n) { return dumped_numeric(p, n); }

const std::string kTimedClick = "resettimer\nclick\ngettimer %1\nend\n";

TEST(ClickWait, WaitsForALeftClick) {
    Played p = play("", kTimedClick, "at 600 rclick\nat 900 click 7 8\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_GE(numeric(p, 1), 380);
    EXPECT_LE(numeric(p, 1), 400);
}

TEST(ClickWait, CtrlPassesAtOnceButNotAloneWithCtrlalt) {
    Played ctrl = play("", kTimedClick, "at 100 down ctrl\n");
    EXPECT_LE(numeric(ctrl, 1), 10);
    Played alone = play("ctrlalt\n", kTimedClick, "at 100 down ctrl\nat 900 click\n");
    EXPECT_GE(numeric(alone, 1), 380);
    Played both = play("ctrlalt\n", kTimedClick, "at 100 down ctrl\nat 100 down alt\n");
    EXPECT_LE(numeric(both, 1), 10);
}

TEST(ClickWait, AutoclickEndsWaitsByItselfAndIgnoresClicks) {
    Played p = play("", "autoclick 1000\n" + kTimedClick, "at 600 click\nat 700 click\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_GE(numeric(p, 1), 1000);
    EXPECT_LE(numeric(p, 1), 1010);
    Played off = play("", "autoclick 1000\nautoclick 0\n" + kTimedClick, "at 900 click\n");
    EXPECT_LE(numeric(off, 1), 400);
}

TEST(SkipMode, TheNKeySkipsUntilAClick) {
    Played p = play("", "wait 200\nresettimer\nclick\nclick\ngettimer %1\nisskip %2\nwait 300\nisskip %3\nend\n",
                    "at 600 key n\nat 950 click\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_LE(numeric(p, 1), 20);  // both waits passed at once
    EXPECT_EQ(numeric(p, 2), 1);
    EXPECT_EQ(numeric(p, 3), 0);  // the click ended skip mode and did nothing else
}

TEST(SkipMode, UnreadTextWithKidokuModeDoesNotSkip) {
    Played p = play("kidokuskip\n", "wait 200\nresettimer\nclick\ngettimer %1\nisskip %2\nend\n",
                    "at 600 key n\nat 900 click\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_GE(numeric(p, 1), 150);
    EXPECT_EQ(numeric(p, 2), 0);
    Played off = play("kidokuskip\n", "kidokumode 0\nwait 200\nresettimer\nclick\ngettimer %1\nend\n",
                      "at 600 key n\nat 2000 click\n");
    EXPECT_LE(numeric(off, 1), 20);
}

TEST(SkipMode, SkipsReadTextAndStopsAtUnreadText) {
    // The first pass reads two lines with clicks; on the second pass the n
    // key skips them, and the unread third line stops skipping.
    Played p = play("kidokuskip\n",
                    "resettimer\nmov %1,0\n*again\nａ@\nｂ@\ninc %1\nif %1 < 2 goto *again\nｃ@\ngettimer %2\nisskip %3\nend\n",
                    "at 700 click\nat 900 click\nat 1000 key n\nat 3000 click\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_GE(numeric(p, 2), 3000 - 520);
    EXPECT_LE(numeric(p, 2), 3000 - 480);
    EXPECT_EQ(numeric(p, 3), 0);
}

TEST(ClickCommands, LrclickAndClickpos) {
    Played right = play("", "lrclick\ngetret %1\nend\n", "at 700 rclick\n");
    ASSERT_EQ(right.exit_code, 0) << right.err;
    EXPECT_EQ(numeric(right, 1), 0);
    Played left = play("", "mov %1,5\nlrclick\ngetret %1\nend\n", "at 700 click\n");
    EXPECT_EQ(numeric(left, 1), 1);
    Played pos = play("", "clickpos %1,%2\nend\n", "at 700 click 123 45\n");
    EXPECT_EQ(numeric(pos, 1), 123);
    EXPECT_EQ(numeric(pos, 2), 45);
}

TEST(ClickCommands, QueriesAndTheirErrors) {
    Played p = play("", "getnextline %1,%2\nisfull %3\ntextspeed -1\nend\n", "");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 1), 21);
    EXPECT_EQ(numeric(p, 2), 44);
    struct Case {
        std::string command, message;
    };
    for (const Case& c : std::vector<Case>{{"isskip 1", "isskipの引数は数字変数です。"},
                                           {"ispage $1", "ispageの引数は数字変数です。"},
                                           {"isfull x", "isfullの引数は数字変数です。"},
                                           {"checkpage 1,1", "checkpageの第一引数は数字変数です。"},
                                           {"getnextline %1,2", "getnextlineの第１，２引数は数字変数です。"},
                                           {"setcursor 2,\"c.bmp\",0,0", "カーソルは０（通常）と１（クリック消去用）です。"}}) {
        Played e = play("", c.command + "\n", "");
        EXPECT_EQ(e.exit_code, 1) << c.command;
        EXPECT_NE(e.err.find(c.message), std::string::npos) << c.command << ": " << e.err;
    }
}

}  // namespace
}  // namespace kaleid::test
