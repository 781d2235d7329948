// The right click as a player uses it, and the script's `systemcall`: the
// window erase, the modes that turn the right click off, the subroutine, and
// the parameter errors of the menu commands. The game starts about 500 ms in.
#include <gtest/gtest.h>

#include <string>

#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

// A page that waits for a click at once; %1 is how long the wait lasted.
const std::string kTimedPage = "resettimer\nあ@\ngettimer %1\nend\n";

// One run of a timed page: `define` goes into the define block, `input` is the timed input, and
// the bounds are the milliseconds the page's wait may last, as the script leaves them in %1.
struct ModeCase {
    const char* name;
    std::string define;
    std::string input;
    int32_t at_least, at_most;
};

TEST(RightClick, ModesDecideWhatTheWaitDoesWithIt) {
    // The right click comes at 600, then left clicks at 900 and 1200: the erase
    // takes the first left click for itself, the modes that ignore the right
    // click end the wait with it.
    const std::string clicks = "at 600 rclick\nat 900 click\nat 1200 click\n";
    // Input times count from the start of the run, %1 from about 500 ms later. A wait ended by the
    // click at 900 therefore reads about 400, and one ended by the click at 1200 about 700; the
    // two ranges don't overlap, so %1 tells which click ended it.
    const ModeCase cases[] = {
        {"erase", "", clicks, 650, 760},
        {"roff", "roff\n", clicks, 350, 460},
        {"rmode 0", "", clicks, 350, 460},
        {"rmode 1", "", clicks, 650, 760},
        {"escape erases too", "", "at 600 down escape\nat 650 up escape\nat 900 click\nat 1200 click\n", 650, 760},
    };
    for (const ModeCase& c : cases) {
        std::string script = kTimedPage;
        // These two rows are picked out by name, because rmode goes into the script and not the
        // define block. Renaming a row drops its command. The rmode 1 row turns the right click
        // off first, so that it tests turning it on again.
        if (std::string(c.name) == "rmode 0") script = "rmode 0\n" + script;
        if (std::string(c.name) == "rmode 1") script = "rmode 0\nrmode 1\n" + script;
        Played p = play_scripted(c.define, script, c.input);
        ASSERT_EQ(p.exit_code, 0) << c.name << p.err;
        EXPECT_GE(dumped_numeric(p, 1), c.at_least) << c.name;
        EXPECT_LE(dumped_numeric(p, 1), c.at_most) << c.name;
    }
}

// The subroutine adds 1 to %2, so 1 means it ran exactly once. Had the right click at 600 ended
// the wait, %1 would be near 100; at least 350 means the wait resumed and lasted until the click
// at 900.
TEST(RightClick, SubroutineRunsAndTheWaitComesBack) {
    Played p = play_scripted("rgosub *menu\n", "resettimer\nあ@\ngettimer %1\nend\n*menu\nadd %2,1\nreturn\n",
                             "at 600 rclick\nat 900 click\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_EQ(dumped_numeric(p, 2), 1);
    EXPECT_GE(dumped_numeric(p, 1), 350);
}

// The click at 700 is there to bring the window back; the keys after it make the choice. Both
// branches set %1 to a value other than 0, so the check accepts either item.
TEST(RightClick, ErasedWindowDuringAChoiceReturnsToTheSameChoice) {
    Played p = play_scripted("", "select \"いち\",*one,\"に\",*two\n*one\nmov %1,1\nend\n*two\nmov %1,2\nend\n",
                             "at 600 rclick\nat 700 click\nat 800 down down\nat 850 up down\nat 900 down return\n"
                             "at 950 up return\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_NE(dumped_numeric(p, 1), 0);
}

// Like ModeCase, but the input is the same for all rows and the call under test is part of the
// script.
struct CallCase {
    const char* name;
    std::string script;
    int32_t at_least, at_most;
};

// The page resets its timer after the systemcall, so %1 leaves out the time spent in the call.
// windowerase uses up the click at 900, the page starts then and ends at 1500: about 600. Where
// the call returns at once, the click at 900 ends the page: about 400. Skip needs no click, hence
// a range starting at 0.
TEST(Systemcall, KeywordsActWithoutARightClick) {
    // A left click comes at 900 and another at 1500.
    const CallCase cases[] = {
        {"windowerase waits for a click", "systemcall windowerase\n" + kTimedPage, 550, 660},
        {"skip passes the page", "systemcall skip\n" + kTimedPage, 0, 60},
        {"lookback with no log", "systemcall lookback\n" + kTimedPage, 350, 460},
        {"rmenu as a right click", "systemcall rmenu\n" + kTimedPage, 350, 460},
        {"save not yet asking", "systemcall savedlg \"セーブ\",\n" + kTimedPage, 350, 460},
    };
    for (const CallCase& c : cases) {
        Played p = play_scripted("", "mov %9,0\n" + c.script, "at 900 click\nat 1500 click\n");
        ASSERT_EQ(p.exit_code, 0) << c.name << p.err;
        EXPECT_GE(dumped_numeric(p, 1), c.at_least) << c.name;
        EXPECT_LE(dumped_numeric(p, 1), c.at_most) << c.name;
    }
}

// A faulty command in either the define block or the script, with the text that standard error
// must contain.
struct ErrorCase {
    const char* name;
    std::string define, script, message;
};

TEST(SystemMenuCommands, BadParametersEndTheGameWithTheirMessage) {
    std::string many = "rmenu \"a\",save";
    // One item is already there and the loop adds 50, which makes 51, the smallest count over the
    // limit.
    for (int i = 1; i < 51; ++i) many += ",\"a\",load";
    const ErrorCase cases[] = {
        {"unknown rmenu keyword", "rmenu \"a\",bogus\n", "end\n", "rmenu命令へのパラメータが間違っています。"},
        {"more than fifty items", many + "\n", "end\n", "rmenu命令の項目が多すぎます。"},
        {"unknown systemcall", "", "systemcall bogus\nend\n", "systemcall命令へのパラメータが間違っています。"},
        {"colour without #", "menuselectcolor #ffffff,aaaaaa,#555599\n", "end\n",
         "menuselectcolorのパラメータが違います。"},
    };
    for (const ErrorCase& c : cases) {
        Played p = play_scripted(c.define, c.script, "");
        EXPECT_NE(p.exit_code, 0) << c.name;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << c.name << ": " << p.err;
    }
}

TEST(SystemMenuCommands, WellFormedDefinitionsAreAccepted) {
    std::string fifty = "rmenu \"a\",save";
    // One item plus 49 makes exactly 50, the largest count accepted; the test above covers 51.
    for (int i = 1; i < 50; ++i) fifty += ",\"b\",load";
    Played p = play_scripted(fifty + "\nmenusetwindow 20,20,2,4,1,1,#808080\nmenusetwindow 20,20,2,4,0,0,\n"
                                     "menuselectcolor #ffffff,#aaaaaa,#555599\n"
                                     "rmenu \"セーブ\",save,\"ロード\",load,\"スキップ\",skip,\"終了\",end\n",
                             "mov %1,1\nend\n", "");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    // %1 is set after the define block, so 1 shows that each definition was passed and the game
    // itself ran. The second menusetwindow also covers an empty last parameter.
    EXPECT_EQ(dumped_numeric(p, 1), 1);
}

}  // namespace
}  // namespace kaleid::test

namespace kaleid::test {
namespace {

// Nothing but input can end the page's wait, so --max-time stops the run at 1100 and the
// screenshot shows what the input has left on screen by then. Events must come before 1100 to have
// an effect.
std::string shot_after(const std::string& input) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\nああああ@\nend\n");
    game.write_bytes("input.txt", input);
    RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "1100", "--screenshot",
                                    game.file("shot.bmp")});
    return game.read_bytes("shot.bmp");
}

TEST(RightClick, ErasedWindowHidesThePageAndTheClickBringsItBackExactly) {
    std::string page = shot_after("");
    // Without this check, two missing screenshots would both read as empty and the equality below
    // would pass.
    ASSERT_FALSE(page.empty());
    EXPECT_NE(shot_after("at 600 rclick\n"), page);
    EXPECT_EQ(shot_after("at 600 rclick\nat 800 click\n"), page);
}

}  // namespace
}  // namespace kaleid::test

namespace kaleid::test {
namespace {

// Three items centred on the 640×480 screen: rows at y 212, 240, 268 from x 268.
const std::string kItems = "rmenu \"スキップ\",skip,\"消す\",windowerase,\"回想\",lookback\n";

// The menu is opened at 600 in each row. The point (280, 217) lies in the first item's row and
// (280, 245) in the second's. Skip ends the wait when it is chosen: about 200 by mouse at 700,
// about 300 by return at 800, where a single key down has reached the first item. After a cancel
// the click at 900 is still needed, about 400. The erase uses up that click, so the one at 1200
// ends the wait, about 700.
TEST(ItemMenu, ChosenItemsActAndTheCancelReturnsToTheWait) {
    const ModeCase cases[] = {
        {"skip by mouse ends the wait", kItems, "at 600 rclick\nat 690 move 280 217\nat 700 click 280 217\n", 180, 260},
        {"skip by keyboard", kItems, "at 600 rclick\nat 700 key down\nat 800 key return\n", 280, 360},
        {"cancel keeps the wait", kItems, "at 600 rclick\nat 700 rclick\nat 900 click\n", 350, 460},
        {"escape cancels too", kItems, "at 600 rclick\nat 700 key escape\nat 900 click\n", 350, 460},
        {"erase takes the next click", kItems,
         "at 600 rclick\nat 690 move 280 245\nat 700 click 280 245\nat 900 click\nat 1200 click\n", 650, 760},
    };
    for (const ModeCase& c : cases) {
        Played p = play_scripted(c.define, kTimedPage, c.input);
        ASSERT_EQ(p.exit_code, 0) << c.name << p.err;
        EXPECT_GE(dumped_numeric(p, 1), c.at_least) << c.name;
        EXPECT_LE(dumped_numeric(p, 1), c.at_most) << c.name;
    }
}

// The same page and time limit as shot_after, but with the three items defined, so that a right
// click opens the menu instead of erasing the window.
std::string menu_shot(const std::string& input) {
    GameDir game;
    game.write_script("0.txt", "*define\n" + kItems + "game\n*start\nああああ@\nend\n");
    game.write_bytes("input.txt", input);
    run_kaleid(game, {"--input", game.file("input.txt"), "--max-time", "1100", "--screenshot",
                      game.file("shot.bmp")});
    return game.read_bytes("shot.bmp");
}

TEST(ItemMenu, DrawnOverTheDarkenedSceneAndThePageComesBackExactly) {
    std::string page = menu_shot("");
    ASSERT_FALSE(page.empty());
    // The picture with the menu open and no item under the mouse is the reference for the hover
    // check; the move alone must change it.
    std::string open = menu_shot("at 600 rclick\n");
    EXPECT_NE(open, page);
    EXPECT_NE(menu_shot("at 600 rclick\nat 700 move 280 217\n"), open);  // the hover colour
    EXPECT_EQ(menu_shot("at 600 rclick\nat 700 rclick\n"), page);
}

}  // namespace
}  // namespace kaleid::test
