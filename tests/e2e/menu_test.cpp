// The main menu's commands posted headless with `menu ID` lines, and the
// script's menu commands: what each does and where the check marks end up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/cursor_writer.h"
#include "support/scripted_play.h"

namespace kaleid::test {
namespace {

// The ids come from the state dump the run leaves, so they are the marks as they stand at exit,
// not right after a command. The dump's order is kept, and CustomMenuShowsTheSettings depends on
// that when it compares the whole list.
std::vector<int> checked(const Played& p) {
    std::vector<int> ids;
    for (const Json& id : p.dump["menu"]["checked"].items) ids.push_back(static_cast<int>(id.number));
    return ids;
}

bool has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The wait keeps the game running while the posted input arrives. The mov after it is the proof
// that the script got past the wait: %1 is 1 if it did and stays 0 if the run was left earlier.
constexpr const char* kWaitThenEnd = "wait 1000\nmov %1,1\nend\n";

// Each case is a run of its own. Ids in `on` must be marked at the end and ids in `off` must not;
// an id in neither list is not looked at, so a case names only the marks it is about.
TEST(Menu, EachCommandMovesItsCheckMark) {
    struct Case {
        std::string input;
        std::vector<int> on, off;
        bool fullscreen;
    };
    // The first case posts nothing and so fixes the marks a game starts with. 40029 switches back
    // and forth: posted once at 10 it leaves 40002 marked, and a second time at 50 it brings 40003
    // back.
    std::vector<Case> cases = {
        {"", {40003, 40004, 40008, 40015, 40017, 40021}, {40002, 40007, 40014, 40016, 40018, 40022}, false},
        {"at 10 menu 40002\n", {40002}, {40003}, true},
        {"at 10 menu 40002\nat 20 menu 40003\n", {40003}, {40002}, false},
        {"at 10 menu 40029\n", {40002}, {40003}, true},
        {"at 10 menu 40029\nat 50 menu 40029\n", {40003}, {40002}, false},
        {"at 10 menu 40007\n", {40007}, {40008}, false},
        {"at 10 menu 40007\nat 20 menu 40008\n", {40008}, {40007}, false},
        {"at 10 menu 40014\n", {40014}, {40015, 40016}, false},
        {"at 10 menu 40016\n", {40016}, {40014, 40015}, false},
        {"at 10 menu 40018\n", {40018}, {40017}, false},
        {"at 10 menu 40018\nat 20 menu 40017\n", {40017}, {40018}, false},
        {"at 10 menu 40022\n", {40022}, {40021}, false},
        {"at 10 menu 40022\nat 20 menu 40021\n", {40021}, {40022}, false},
        {"at 10 menu 40004\n", {40004}, {}, false},
        {"at 10 menu 39999\nat 20 menu 399\nat 30 menu 7\n", {40004}, {}, false},  // nothing there: ignored
    };
    for (const Case& c : cases) {
        Played p = play_scripted("", kWaitThenEnd, c.input);
        // A run that failed has no dump worth comparing, so the first bad exit code ends the whole
        // test.
        ASSERT_EQ(p.exit_code, 0) << c.input << p.err;
        for (int id : c.on) EXPECT_TRUE(has(checked(p), id)) << c.input << id;
        for (int id : c.off) EXPECT_FALSE(has(checked(p), id)) << c.input << id;
        EXPECT_EQ(p.dump["menu"]["fullscreen"].boolean, c.fullscreen) << c.input;
    }
}

// The text cases give no click in their input, so the script gets past the three @ waits only if
// the posted command took hold. isskip then tells the modes apart: 2 for auto mode, 1 for skip
// mode.
TEST(Menu, CommandsReachTheGame) {
    struct Case {
        std::string define, input, script;
        int expected;  // %2 at the end
    };
    // Input at 600 falls inside the opening wait, which runs from about 500 to 800, so the mode is
    // on before the first text is shown. The last case has no text and only checks that the script
    // carries on after the command.
    std::vector<Case> cases = {
        // 40019 auto mode, 40006 skip mode: the text then needs no click.
        // (The game starts half a second after the define block.)
        {"automode\n", "at 600 menu 40019\n", "wait 300\nあ@い@う@\nisskip %3\nmov %2,%3\n", 2},
        {"", "at 600 menu 40006\n", "wait 300\nあ@い@う@\nisskip %3\nmov %2,%3\n", 1},
        {"", "at 600 key n\n", "wait 300\nあ@い@う@\nisskip %3\nmov %2,%3\n", 1},
        {"", "at 600 menu 40007\n", "wait 300\nmov %2,1\n", 1},
    };
    for (const Case& c : cases) {
        Played p = play_scripted(c.define, c.script + "end\n", c.input);
        ASSERT_EQ(p.exit_code, 0) << c.input << p.err;
        EXPECT_EQ(dumped_numeric(p, 2), c.expected) << c.input;
    }
}

// Both answers end with exit code 0, so the dump's exit text has to tell them apart. After "no"
// the script runs to its end and sets %1; after "yes" the run closes during the wait and %1 is
// still 0.
TEST(Menu, EndAsksFirst) {
    Played no = play_scripted("", kWaitThenEnd, "at 10 menu 40001\nanswer no\n");
    EXPECT_EQ(no.exit_code, 0);
    EXPECT_EQ(no.dump["exit"].text, "end");
    EXPECT_EQ(dumped_numeric(no, 1), 1);
    EXPECT_NE(no.err.find("終了しますか？"), std::string::npos) << no.err;
    Played yes = play_scripted("", kWaitThenEnd, "at 10 menu 40001\nanswer yes\n");
    EXPECT_EQ(yes.exit_code, 0);
    EXPECT_EQ(yes.dump["exit"].text, "closed");
    EXPECT_EQ(dumped_numeric(yes, 1), 0);
    // The script's own menu_end asks the same question and closes the same way, without a posted
    // command.
    Played posted = play_scripted("", "menu_end\nmov %1,1\nend\n", "answer yes\n");
    EXPECT_EQ(posted.dump["exit"].text, "closed");
}

TEST(Menu, ResetAsksAndStartsAgain) {
    // The trace shows the game's first command once a start.
    for (auto [answer, starts] : std::vector<std::pair<std::string, size_t>>{{"yes", 2}, {"no", 1}}) {
        GameDir game;
        game.write_script("0.txt", "*define\ngame\n*start\nmov %9,1\nwait 400\nend\n");
        // The game starts at about 500 and waits until about 900, so the command at 700 arrives
        // during the wait. Later it would find the script already ended.
        game.write_bytes("input.txt", "at 700 menu 40028\nanswer " + answer + "\n");
        RunResult r = run_kaleid(game, {"--input", game.file("input.txt"), "--trace", game.file("trace.txt")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("リセットしますか？"), std::string::npos);
        std::string trace = game.read_bytes("trace.txt");
        size_t movs = 0;
        // The script holds a single mov, so the number found in the trace is the number of starts:
        // two after "yes", one after "no".
        for (size_t at = trace.find("mov"); at != std::string::npos; at = trace.find("mov", at + 1)) ++movs;
        EXPECT_EQ(movs, starts) << answer << trace;
    }
}

TEST(Menu, VersionBoxShowsTheVersionTexts) {
    Played p = play_scripted("versionstr \"一行目\",\"二行目\"\n", kWaitThenEnd, "at 10 menu 40005\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    // The box's text is looked for in the error output as one piece: the title, then the two
    // versionstr texts, each on its own line.
    EXPECT_NE(p.err.find("バージョン情報\n一行目\n二行目"), std::string::npos) << p.err;
    Played v = play_scripted("", "getversion %4\nend\n", "");
    EXPECT_EQ(dumped_numeric(v, 4), 249);
}

TEST(Menu, VelaCaptionKeepsAltEnterAway) {
    // The caption is set when the game starts, at about 500, and the wait lasts until about 1000,
    // so the 40029 posted at 700 meets the new caption. Without that caption the same command
    // switches to full screen, as EachCommandMovesItsCheckMark shows.
    Played p = play_scripted("", "caption \"VELA test\"\nwait 500\nend\n", "at 700 menu 40029\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    EXPECT_FALSE(p.dump["menu"]["fullscreen"].boolean);
}

TEST(Menu, CustomMenuShowsTheSettings) {
    // resetmenu has to come first, since insertmenu without it is an error. The keywords are mixed
    // on purpose between upper and lower case, bare and quoted, and the run must accept them all.
    std::string define =
        "resetmenu\ninsertmenu \"終了\",END\ninsertmenu \"設定\",sub\ninsertmenu \"既読オン\",KIDOKUON,1\n"
        "insertmenu \"既読オフ\",kidokuoff,1\ninsertmenu \"全画面\",\"FULL\",1\ninsertmenu \"窓\",window,1\n"
        "insertmenu \"速い\",TEXTFAST,1\ninsertmenu \"普通\",TEXTMIDDLE,1\ninsertmenu \"字\",font\n";
    Played p = play_scripted(define, kWaitThenEnd, "at 100 menu 40026\n");
    ASSERT_EQ(p.exit_code, 0) << p.err;
    std::vector<int> ids = checked(p);
    // The whole list is compared, so an extra mark fails too. 40008, 40017 and 40021, marked in
    // the standard menu, must not appear here.
    EXPECT_EQ(ids, (std::vector<int>{40003, 40004, 40015, 40026})) << p.err;
}

TEST(Menu, ScriptErrors) {
    struct Case {
        std::string define, message;
    };
    // Where the expected message is just a command's name, only that name has to occur in the
    // error text. END with a third value is refused, although other items in
    // CustomMenuShowsTheSettings take one.
    std::vector<Case> cases = {
        {"resetmenu\nresetmenu\n", "resetmenuは一度だけしか使えません。"},
        {"insertmenu \"a\",END\n", "resetmenuを使わないとメニューをカスタムできません。"},
        {"resetmenu\ninsertmenu \"a\",nothing\n", "メニューカスタマイズ指定が間違っています。"},
        {"resetmenu\ninsertmenu \"a\",END,1\n", "insertmenu"},
        {"killmenu 10\n", "killmenu"},
        {"mousecursor on\n", "mousecursorのパラメータは、offかファイル名です。"},
        {"mousecursor \"none.cur\"\n", "カーソルファイルが見つかりません。"},
    };
    for (const Case& c : cases) {
        Played p = play_scripted(c.define, "end\n", "");
        EXPECT_EQ(p.exit_code, 1) << c.define;
        EXPECT_NE(p.dump["error"]["message"].text.find(c.message), std::string::npos)
            << c.define << p.dump["error"]["message"].text;
    }
    // getversion needs a variable to write to, so a plain number is a syntax error.
    Played g = play_scripted("", "getversion 4\nend\n", "");
    EXPECT_EQ(g.dump["error"]["title"].text, "構文エラー");
}

TEST(Menu, CursorFilesAndOff) {
    GameDir game;
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
    game.write_bytes("arrow.cur", cursor_file(16, 16, white, 32, 1, 1));
    game.write_bytes("broken.cur", "\0\0\2\0\1\0");
    // The second mousecursor names the file in capitals, so %1 is set only if the file is found
    // whatever its case. The broken cursor comes last because it stops the script.
    game.write_script("0.txt", "*define\nmousecursor \"arrow.cur\"\ngame\n*start\nmousecursor off\n"
                               "mousecursor \"ARROW.CUR\"\nmov %1,1\nmousecursor \"broken.cur\"\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["numeric"]["1"].number, 1);
    EXPECT_NE(dump["error"]["message"].text.find("broken.cur"), std::string::npos) << r.dump;
}

TEST(Menu, InFullScreenTheBarFollowsThePointer) {
    struct Case {
        std::string define, input;
        bool bar;
    };
    // The edge lies between rows 19 and 20: a pointer resting at y 19 shows the bar, and a step
    // from 19 to 20 hides it again. After deletemenu neither the pointer nor Alt brings a bar up.
    std::vector<Case> cases = {
        {"", "", true},
        {"", "at 10 menu 40002\nat 100 move 300 200\n", false},
        {"", "at 10 menu 40002\nat 100 move 300 200\nat 200 move 300 19\n", true},
        {"", "at 10 menu 40002\nat 100 move 300 19\nat 200 move 300 20\n", false},
        {"", "at 10 menu 40002\nat 100 move 300 200\nat 200 key alt\n", true},
        {"", "at 10 menu 40002\nat 100 move 300 200\nat 200 menu 40003\n", true},
        {"deletemenu\n", "", false},
        {"deletemenu\n", "at 10 menu 40002\nat 100 move 300 5\nat 200 key alt\n", false},
    };
    for (const Case& c : cases) {
        Played p = play_scripted(c.define, kWaitThenEnd, c.input);
        ASSERT_EQ(p.exit_code, 0) << c.input << p.err;
        // The dump holds the state at exit, so the last input of a case decides.
        EXPECT_EQ(p.dump["menu"]["bar"].boolean, c.bar) << c.define << c.input;
    }
}

TEST(Menu, DeleteAndKillMenu) {
    Played killed = play_scripted("killmenu 0\n", kWaitThenEnd, "at 10 menu 40002\n");
    ASSERT_EQ(killed.exit_code, 0) << killed.err;
    EXPECT_TRUE(killed.dump["menu"]["fullscreen"].boolean);  // the command stays, its item went
    EXPECT_FALSE(has(checked(killed), 40002));
    // deletemenu takes the bar away but not the commands: 40002 still switches to full screen, and
    // a pointer at the top edge afterwards does not disturb that.
    Played removed = play_scripted("deletemenu\n", kWaitThenEnd, "at 10 menu 40002\nat 20 move 5 5\n");
    ASSERT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_TRUE(removed.dump["menu"]["fullscreen"].boolean);
}

}  // namespace
}  // namespace kaleid::test
