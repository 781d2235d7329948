// Input from the scripted-input file reaching the waits, the traps and the
// commands that read the mouse and the clock.
#include <gtest/gtest.h>

#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

// The scripts passed in are only the statements of the game part, without the *define block or the
// *start label.
Played play(const std::string& game_script, const std::string& input) { return play_scripted("", game_script, input); }

double numeric(const Played& p, int n) { return dumped_numeric(p, n); }

// Event times count from start-up and the timer from resettimer, so 505 has to be taken off: the
// click at 700 comes about 195 ms into the delay, inside the range of 150 to 220.
TEST(TimedWaits, WaitIsNotShortenedButDelayEndsAtAClick) {
    // The game starts about 505 ms after start-up.
    Played w = play("resettimer\nwait 1000\ngettimer %1\nend\n", "at 700 click 5 5\nat 700 down ctrl\n");
    ASSERT_EQ(w.exit_code, 0) << w.err;
    // Neither the click nor the held ctrl key cuts the wait, so the full 1000 ms pass, with 4 ms
    // allowed for lateness.
    EXPECT_GE(numeric(w, 1), 1000);
    EXPECT_LE(numeric(w, 1), 1004);
    Played d = play("resettimer\ndelay 1000\ngettimer %1\nend\n", "at 700 click 5 5\n");
    ASSERT_EQ(d.exit_code, 0) << d.err;
    EXPECT_GE(numeric(d, 1), 150);
    EXPECT_LE(numeric(d, 1), 220);
    Played c = play("resettimer\ndelay 1000\ngettimer %1\nend\n", "at 700 down ctrl\n");
    EXPECT_LE(numeric(c, 1), 220);
    // The return key ends the delay when it is released, not when it goes down. The release at 750
    // is about 245 ms in, while the press at about 195 ms would fall below the lower bound of 200.
    Played e = play("resettimer\ndelay 1000\ngettimer %1\nend\n", "at 700 down return\nat 750 up return\n");
    EXPECT_GE(numeric(e, 1), 200);
    EXPECT_LE(numeric(e, 1), 270);
}

// waittimer waits until the timer reads 500, not for 500 ms more. After wait 300 it has 200 left,
// whereas counting from its own start would give 800. The click at about 95 ms does not shorten
// the wait either.
TEST(TimedWaits, WaittimerCountsFromResettimer) {
    Played p = play("resettimer\nwait 300\nwaittimer 500\ngettimer %1\nend\n", "at 600 click\n");
    EXPECT_GE(numeric(p, 1), 500);
    EXPECT_LE(numeric(p, 1), 504);
}

TEST(Traps, ClickTrapJumpsOnceAndStopResume) {
    // The loop has no exit of its own, so a script that uses it can end only through a trap's
    // jump.
    const std::string loop = "*loop\nwait 10\ngoto *loop\n";
    Played fired = play("trap *hit\n" + loop + "*hit\nmov %1,1\nend\n", "at 800 click\n");
    ASSERT_EQ(fired.exit_code, 0) << fired.err;
    EXPECT_EQ(numeric(fired, 1), 1);

    // Stopped: the click is remembered (state 2) and resume jumps at once.
    Played stopped = play(
        "trap *hit\ntrap stop\nresettimer\n*wait\nwait 10\ngettimer %2\nif %2 < 600 goto *wait\nmov %3,7\ntrap resume\n"
        "mov %3,8\nend\n*hit\nend\n",
        "at 800 click\n");
    ASSERT_EQ(stopped.exit_code, 0) << stopped.err;
    // The click comes about 295 ms in, while the loop runs until 600. The value 7 instead of 8
    // shows that the jump happens at trap resume itself, before the next line runs.
    EXPECT_EQ(numeric(stopped, 3), 7);

    // lr_trap is set off by a right click here. The script after it turns lr_trap off and then
    // arms trap, which must still work.
    Played right = play("lr_trap *hit\n" + loop + "*hit\nmov %1,2\nend\n", "at 800 rclick\n");
    EXPECT_EQ(numeric(right, 1), 2);
    Played cleared = play("lr_trap off\ntrap *hit\n" + loop + "*hit\nmov %1,3\nend\n",
                          "at 800 rclick\nat 900 click\n");
    EXPECT_EQ(numeric(cleared, 1), 3);
}

TEST(Traps, TimerTrapFiresAndAClickTrapSwitchesItOff) {
    const std::string loop = "*loop\nwait 10\ngoto *loop\n";
    Played timer = play("resettimer\ntimertrap *late,300\n" + loop + "*late\ngettimer %1\nend\n", "");
    ASSERT_EQ(timer.exit_code, 0) << timer.err;
    EXPECT_GE(numeric(timer, 1), 300);
    // A pass of the loop waits 10 ms, so the range leaves room for the trap to be taken one wait
    // late.
    EXPECT_LE(numeric(timer, 1), 312);
    // The click comes at 1500, long after the 300 ms of the timer trap have run out at about 805.
    // Had the timer trap still been armed, it would have jumped first and left 1 in the variable.
    Played replaced = play("timertrap *late,300\ntrap *hit\n" + loop + "*late\nmov %1,1\nend\n*hit\nmov %1,2\nend\n",
                           "at 1500 click\n");
    EXPECT_EQ(numeric(replaced, 1), 2);
}

TEST(Traps, TimerTrapOffLetsTheClickTrapWork) {
    const std::string loop = "*loop\nwait 10\ngoto *loop\n";
    // The click trap armed first stays armed behind the timer trap.
    Played p = play("lr_trap *hit\ntimertrap *late,5000\ntimertrap off\n" + loop + "*late\nmov %1,1\nend\n*hit\nmov %1,2\nend\n",
                    "at 900 rclick\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 1), 2);
}

TEST(Traps, BadParameterIsReported) {
    // The word is neither off, stop nor resume, and lacks the * of a label, so it matches none of
    // the accepted forms.
    Played p = play("trap later\n", "");
    EXPECT_EQ(p.exit_code, 1);
    EXPECT_NE(p.err.find("trap命令のパラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。"),
              std::string::npos);
    Played t = play("timertrap later\n", "");
    EXPECT_NE(t.err.find("timertrap命令の第一パラメータは"), std::string::npos);
}

TEST(InputCommands, MouseButtonsAndCursor) {
    // The first wait ends at about 905, after the move and the press, so the position and a held
    // button are read. The second ends at about 1105, after the release at 1000, so isdown gives
    // 0. getcursorpos reports a position of its own, unrelated to the mouse at 120, 80.
    Played p = play("wait 400\ngetmousepos %1,%2\nisdown %3\nwait 200\nisdown %4\ngetcursorpos %5,%6\nend\n",
                    "at 600 move 120 80\nat 650 press 120 80\nat 1000 release\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(numeric(p, 1), 120);
    EXPECT_EQ(numeric(p, 2), 80);
    EXPECT_EQ(numeric(p, 3), 1);
    EXPECT_EQ(numeric(p, 4), 0);
    EXPECT_EQ(numeric(p, 5), 21);
    EXPECT_EQ(numeric(p, 6), 16);
}

// For commands with two destinations the messages say which one is wrong, so both places are tried
// for getmousepos.
TEST(InputCommands, DestinationsMustBeNumericVariables) {
    struct Case {
        std::string command, message;
    };
    for (const Case& c : std::vector<Case>{{"gettimer 1", "gettimerの引数は数字変数です。"},
                                           {"isdown $1", "isdownの引数は数字変数です。"},
                                           {"getmousepos 1,%2", "getmouseposの第一引数は数字変数です。"},
                                           {"getmousepos %1,2", "getmouseposの第ニ引数は数字変数です。"},
                                           {"getcursorpos %1,x", "getcurposの第１，２引数は数字変数です。"}}) {
        Played p = play(c.command + "\n", "");
        EXPECT_EQ(p.exit_code, 1) << c.command;
        // The title and message are what stands before the first blank line of stderr. They are
        // compared in full, so a change to the wording or the digits of a message breaks this
        // test.
        EXPECT_EQ(p.err.substr(0, p.err.find("\n\n")), "構文エラー\n" + c.message) << c.command;
    }
}

}  // namespace
}  // namespace kaleid::test
