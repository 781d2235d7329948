// The pure side of choices and buttons: which option or button lies under
// the pointer, where the keyboard goes next, and the option lists' limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/buttons.h"
#include "interaction/choices.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

// An option is hit when x is past the left edge, up to and including the right one, and y lies
// from its own top to just before the next top. The last entry of the list closes the last option,
// so three options need four values.
TEST(OptionArea, HoverSpansFromPastTheLeftEdgeToTheWidestFirstLineAndEveryLine) {
    OptionArea area{21, 125, {16, 72, 100, 156}};  // options of 2, 1 and 2 lines
    struct Case {
        int32_t x, y, expected;
    };
    // Each edge is tried from both sides: x 21 misses and 22 hits, 125 hits and 126 misses; y 71
    // is still option 0 while 72 is option 1, and 156 is past the end.
    for (const Case& c : std::vector<Case>{{21, 20, -1}, {22, 20, 0}, {125, 71, 0}, {126, 20, -1},
                                           {30, 72, 1}, {30, 99, 1}, {30, 155, 2}, {30, 156, -1}, {30, 15, -1}})
        EXPECT_EQ(option_at(area, c.x, c.y), c.expected) << c.x << "," << c.y;
    // The exact point is left open; what must hold is that option_at maps it back to the same
    // option.
    int32_t x = 0, y = 0;
    option_point(area, 2, x, y);
    EXPECT_EQ(option_at(area, x, y), 2);
}

// Here -1 means nothing is hovered. Stepping back from it must give the last option, 2, which
// plain wrapping would miss: (-1 - 1 + 3) % 3 is 1.
TEST(OptionArea, StepsWrapBothWaysAndStartFromNothing) {
    struct Case {
        int32_t hovered, step, expected;
    };
    for (const Case& c : std::vector<Case>{{-1, 1, 0}, {-1, -1, 2}, {0, -1, 2}, {2, 1, 0}, {1, 1, 2}, {1, -1, 0}})
        EXPECT_EQ(step_option(c.hovered, 3, c.step), c.expected) << c.hovered << " " << c.step;
    // With no options there is nothing to wrap to, so the answer stays -1.
    EXPECT_EQ(step_option(-1, 0, 1), -1);
}

// Results are places in the table, not ids: id 2 sits at index 1. Both borders count, so button 1
// covers x 10 to 109 and y 10 to 37, and button 2 covers x 50 to 149 and y 20 to 47.
TEST(ButtonTable, TheLaterOfOverlappingButtonsWinsAndTheMaskSilencesLowIds) {
    ButtonState buttons;
    auto add = [&](int32_t id, int32_t left, int32_t top) {
        Button b;
        b.id = id;
        b.left = left;
        b.top = top;
        b.right = left + 99;
        b.bottom = top + 27;
        buttons.table.push_back(b);
    };
    add(1, 10, 10);
    add(2, 50, 20);
    add(3, 0, 100);  // not reachable by the keyboard: left is 0
    // The point (60, 25) lies in both rectangles, and the later entry is taken.
    EXPECT_EQ(button_at(buttons, 60, 25), 1);
    EXPECT_EQ(button_at(buttons, 20, 15), 0);
    EXPECT_EQ(button_at(buttons, 10, 37), 0);  // borders belong to the button
    EXPECT_EQ(button_at(buttons, 149, 47), 1);
    EXPECT_EQ(button_at(buttons, 5, 5), -1);
    // A threshold of 1 hides id 1 from the pointer only. The keyboard steps below still reach it
    // at index 0, and they pass over index 2, whose left is 0.
    buttons.mask_threshold = 1;
    EXPECT_EQ(button_at(buttons, 20, 15), -1);
    EXPECT_EQ(step_button(buttons, -1, 1), 0);
    EXPECT_EQ(step_button(buttons, -1, -1), 1);
    EXPECT_EQ(step_button(buttons, 1, 1), 0);
    EXPECT_EQ(step_button(buttons, 0, -1), 1);
}

// For n = 2 this gives "x","x", or "x",*a,"x",*a with labels, the pairs that select and csel take;
// selnum takes bare texts.
std::string options(int32_t n, bool labelled) {
    std::string list;
    for (int32_t i = 0; i < n; ++i) list += (i ? "," : "") + std::string("\"x\"") + (labelled ? ",*a" : "");
    return list;
}

TEST(ChoiceLimits, ListsLongerThanTheirTablesAndIndicesPastTheOptionsAreRefused) {
    const std::string custom = "csel \"a\",*a,\"b\",*b\n*customsel\n";
    // The strings behind c_str() are temporaries that last until this statement ends, so the rows
    // have to be built inside the call. Counts of 51 and 21 are the first past the limits, and
    // index 2 is the first past the two options of the custom list.
    expect_errors({
        {("select " + options(51, true) + "\n*a").c_str(), "エラー", "selectの選択肢が多すぎます。50個までです。"},
        {("selnum %1," + options(51, false)).c_str(), "エラー", "selnumの選択肢が多すぎます。50個までです。"},
        {("csel " + options(21, true) + "\n*a").c_str(), "エラー", "cselの選択肢が多すぎます。20個までです。"},
        {(custom + "cselgoto 2").c_str(), "エラー", "cselgotoの選択肢番号2は範囲外です。選択肢は2個です。"},
        {(custom + "getcselstr $1,-1").c_str(), "エラー", "getcselstrの選択肢番号-1は範囲外です。"},
        {(custom + "cselbtn 5,1,0,0").c_str(), "エラー", "cselbtnの選択肢番号5は範囲外です。"},
        {"cselgoto 0", "エラー", "cselgotoの選択肢番号0は範囲外です。選択肢は0個です。"},
        {"select \"\",*a\n*a", "エラー", "selectに表示する選択肢がありません。"},
        {"selnum 1,\"a\"", "構文エラー", "selnumの第一引数は数値変数です。"},
        {"getcselnum 1", "構文エラー", "getcselnumの第一引数は数字変数です。"},
        {"getcselstr %1,0", "構文エラー", "getcselstrの第一引数は文字変数です。"},
        {"selectbtnwait $1", "構文エラー", "textbtnwaitの第一引数は数字変数です。"},
    });
}

TEST(ChoiceLimits, FullTablesAreTheLimitNotAnError) {
    TestEngine engine;
    std::string buttons;
    // Each button gets its own id but all stand for option 0, so only the table's size is put to
    // the test.
    for (int32_t i = 0; i < ButtonCapacity; ++i) buttons += "cselbtn 0," + std::to_string(i) + ",0,0\n";
    TestEngine::Outcome full = run_game(engine, "csel " + options(20, true) + "\n*a\nend\n*customsel\n" + buttons +
                                                    "getcselnum %0");
    ASSERT_FALSE(full.error) << full.text;
    EXPECT_EQ(numeric(engine, 0), 20);
    EXPECT_EQ(engine.state().buttons.table.size(), static_cast<size_t>(ButtonCapacity));
    // A fresh engine runs the same full set plus one more button, so the last line alone goes
    // over.
    TestEngine over;
    TestEngine::Outcome error = run_game(over, "csel \"a\",*a\n*a\n*customsel\n" + buttons + "cselbtn 0,1,0,0");
    ASSERT_TRUE(error.error);
    EXPECT_NE(error.text.find("ボタン定義がオーバーフローしました。"), std::string::npos) << error.text;
}

TEST(ChoiceLimits, SelectcolorNeedsItsHashes) {
    TestEngine engine;
    // The third argument holds the definitions, where selectcolor runs; the game part stays empty.
    // The first colour becomes on_color and the second off_color.
    TestEngine::Outcome ok = run_game(engine, "", "selectcolor #102030,#405060\n");
    ASSERT_FALSE(ok.error) << ok.text;
    EXPECT_EQ(engine.state().choices.on_color, 0x102030u);
    EXPECT_EQ(engine.state().choices.off_color, 0x405060u);
    TestEngine bad;
    TestEngine::Outcome error = run_game(bad, "", "selectcolor #102030,405060\n");
    ASSERT_TRUE(error.error);
    EXPECT_EQ(error.title, "エラー");
    EXPECT_NE(error.text.find("selectcolorのパラメータが違います。"), std::string::npos);
}

}  // namespace
}  // namespace kaleid::test
