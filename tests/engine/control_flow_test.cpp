// Control flow: jumps and calls, loops, user commands and their parameters,
// tags, relative jumps, the shared stack's limits and the lifecycle commands.
#include "engine/control_flow.h"

#include <gtest/gtest.h>

#include "engine/engine_cases.h"
#include "engine/interpreter.h"
#include "engine/labels.h"
#include "shell/engine_state.h"

namespace kaleid::test {
namespace {

// One script that must stop with an error. `define` and `game` are pasted into run_script's fixed
// text, so each brings its own line ends. `message` is compared without the location that follows
// it in the report.
struct ErrorCase {
    const char* define;
    const char* game;
    const char* title;
    const char* message;
};

void expect_errors(std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& c : cases) {
        auto run = run_script(c.define, c.game);
        EXPECT_TRUE(run->outcome.error) << c.game;
        EXPECT_EQ(run->outcome.title, c.title) << c.game;
        EXPECT_EQ(run->message(), c.message) << c.game;
    }
}

// The variable ends at the first value past the end: 1 to 10 step 2+1 runs at 1, 4, 7 and 10 and
// leaves 13. From 5 to 1 with the default step no pass runs and 5 stays.
TEST(For, CountsWithStepsAndLeavesTheVariablePastTheEnd) {
    struct Case {
        const char* loop;
        int32_t runs, after;
    };
    for (const Case& c :
         {Case{"for %1=1 to 3", 3, 4}, Case{"for %1=3 to 1 step -1", 3, 0},
          Case{"for %1=1 to 10 step 2+1", 4, 13}, Case{"for %1=5 to 1", 0, 5},
          Case{"for %1 = 2*2 to %9+4 step %9/2", 3, 13}, Case{"FOR %1=1 TO 1", 1, 2}}) {
        auto run = run_game(std::string("mov %9,6\n") + c.loop + "\nmov %2,%2+1\nnext\nmov %3,1\n");
        EXPECT_EQ(run->num(2), c.runs) << c.loop;
        EXPECT_EQ(run->num(1), c.after) << c.loop;
        EXPECT_EQ(run->num(3), 1) << c.loop;
        EXPECT_EQ(run->state().call_stack.depth, 0) << c.loop;
    }
}

// After 2147483645 the next value, 2147483650, wraps to -2147483646. That is below the end again,
// so comparing the wrapped counter alone would keep the loop going; the overflow itself has to end
// it.
TEST(For, ACounterThatWouldWrapEndsTheLoop) {
    struct Case {
        const char* loop;
        int32_t runs, after;
    };
    for (const Case& c : {Case{"for %1 = 2147483640 to 2147483647 step 5", 2, -2147483646},
                          Case{"for %1 = 2147483647 to 2147483647", 1, -2147483647 - 1},
                          Case{"for %1 = -2147483647 to -2147483648 step -1", 2, 2147483647}}) {
        auto run = run_game(std::string(c.loop) + "\nmov %2,%2+1\nnext\nmov %3,1\n");
        EXPECT_EQ(run->num(2), c.runs) << c.loop;
        EXPECT_EQ(run->num(1), c.after) << c.loop;
        EXPECT_EQ(run->num(3), 1) << c.loop;
        EXPECT_EQ(run->state().call_stack.depth, 0) << c.loop;
    }
}

// `next` must go back to the point behind the `for` header, here the middle of a line; the start
// of the line would set %1 to 1 again without end.
TEST(For, OnOneLineAndNested) {
    auto run = run_game(
        "for %1=1 to 3 : mov %2,%2+1 : next\n"
        "for %3=1 to 3\nfor %4=1 to 2\nmov %5,%5+1\nnext\nnext\n");
    EXPECT_EQ(run->num(2), 3);
    EXPECT_EQ(run->num(5), 6);
}

// The skipped `for %3` pushes nothing, and the single `next` closes the outer loop. Counting
// nesting would look for a second `next` that the script lacks.
TEST(For, FinishedLoopSkipsToTheFirstNextThatBeginsAStatement) {
    // Nesting is not counted: the inner next ends the skip.
    auto run = run_game("for %1=5 to 1\nmov %2,1\nfor %3=1 to 2\nmov %4,1\nnext\nmov %5,1\n");
    expect_numbers(*run, {{2, 0}, {4, 0}, {5, 1}});
}

// intlimit keeps %1 within 0 to 5, so it cannot pass 10. `break *out` ends the loop in the 21st
// pass and must also take its entry off the stack.
TEST(For, LimitsHoldTheVariable) {
    auto run = run_game("for %1=1 to 10\nmov %2,%2+1\nif %2>20 break *out\nnext\n*out\n",
                        "intlimit 1,0,5\n");
    EXPECT_EQ(run->num(1), 5);
    EXPECT_EQ(run->num(2), 21);
    EXPECT_EQ(run->state().call_stack.depth, 0);
}

// %1 stays at 1. In the fifth pass `break` comes before %3 is raised, so %3 stays at 4; without a
// label it goes on behind `next`.
TEST(For, StepZeroRunsUntilBreak) {
    auto run = run_game(
        "for %1=1 to 2 step 0\nmov %2,%2+1\nif %2==5 break\nmov %3,%3+1\nnext\nmov %4,1\n");
    expect_numbers(*run, {{2, 5}, {3, 4}, {4, 1}});
}

TEST(For, Errors) {
    const char* form = "for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。";
    // The first four cases each break one piece of the header: the %, the =, `to` or `step`. The
    // last ones mix loops and calls, which share one stack: a command that finds the other kind on
    // top must refuse it.
    expect_errors(
        {{"", "for 1=1 to 3\nnext\n", "構文エラー", form},
         {"", "for %1 1 to 3\nnext\n", "構文エラー", form},
         {"", "for %1=1 too 3\nnext\n", "構文エラー", form},
         {"", "for %1=1 to 3 stop 2\nnext\n", "構文エラー", form},
         {"", "for %4096=1 to 3\nnext\n", "エラー", "変数番号4096は範囲外です（0～4095）。"},
         {"", "next\n", "スタックエラー", "next文とfor文が正しく対応していません。"},
         {"", "break\n", "スタックエラー", "break文とfor文が正しく対応していません。"},
         {"", "gosub *s\nend\n*s\nnext\n", "スタックエラー",
          "next文とfor文が正しく対応していません。"},
         {"", "gosub *s\nend\n*s\nbreak\n", "スタックエラー",
          "break文とfor文が正しく対応していません。"},
         {"", "for %1=1 to 2\nreturn\n", "スタックエラー",
          "returnとgosub文が正しく対応していません。"},
         {"", "for %1=1 to 2\nnoreturn\n", "スタックエラー",
          "noreturnとgosub文が正しく対応していません。"}});
}

// `return` resumes in the middle of the calling line, with or without a colon there. %1 is 5 after
// the first call and 10 after the second, so %3 gets 11.
TEST(Gosub, ReturnsRightAfterTheLabel) {
    auto run =
        run_script("",
                   "gosub *sub : mov %2,%1\ngosub *sub mov %3,%1+1\ngoto *on\nmov %4,1\n*on\nend\n"
                   "*sub\nmov %1,%1+5\nreturn\n");
    EXPECT_FALSE(run->outcome.error) << run->outcome.text;
    expect_numbers(*run, {{2, 5}, {3, 11}, {4, 0}});
}

TEST(Gosub, NoreturnDropsTheReturnEntry) {
    auto run = run_script(
        "", "gosub *s\nmov %1,1\nend\n*s\nnoreturn\ngoto *after\n*after\nmov %2,1\nend\n");
    EXPECT_EQ(run->num(1), 0);
    EXPECT_EQ(run->num(2), 1);
    EXPECT_EQ(run->state().call_stack.depth, 0);
}

TEST(Stack, EveryOverflowAndMismatchHasItsMessage) {
    // The first three scripts push without popping until the stack is full: a `gosub` and a user
    // command that call themselves, and a `for` re-entered by `goto`. The message names the kind
    // of push that failed.
    expect_errors(
        {{"", "*g\ngosub *g\n", "スタックエラー", "gosub文のせいでスタックが溢れました。"},
         {"defsub u\n", "*u\nu\n", "スタックエラー", "defsub文のせいでスタックが溢れました。"},
         {"", "*r\nfor %1=1 to 2\ngoto *r\n", "スタックエラー",
          "for文のせいでスタックが溢れました。"},
         {"", "return\n", "スタックエラー", "returnとgosub文が正しく対応していません。"},
         {"", "noreturn\n", "スタックエラー", "noreturnとgosub文が正しく対応していません。"}});
}

TEST(Stack, ExactlyOneThousandWordsFit) {
    // 999 nested calls plus one more word: the 1000th call still fits.
    auto deep = run_script(
        "", "mov %0,0\ngosub *d\nend\n*d\nmov %0,%0+1\nif %0<1000 gosub *d\nmov %1,%1+1\nreturn\n");
    EXPECT_FALSE(deep->outcome.error) << deep->outcome.text;
    EXPECT_EQ(deep->num(0), 1000);
    EXPECT_EQ(deep->num(1), 1000);
}

TEST(UserCommands, ParametersByValueAndByReference) {
    // getparam reads the arguments at the return position and moves it past them, so `return`
    // lands on `: mov %9,1`. i and s take a variable's number instead of its value. The order of
    // the calls matters: the first sets %0 to 3, which `%%8` then reads.
    auto run = run_script(
        "defsub mysub\ndefsub MySub2\n",
        "mov %5,9\nmov $7,\"seven\"\nmysub 1+2,\"abc\",%5 : mov %9,1\nmysub2 $7 , *here, %%8\nend\n"
        "*mysub\ngetparam %0,$0,i%1\nreturn\n"
        "*mysub2\ngetparam s%2 , $3,%6\nreturn\n");
    EXPECT_FALSE(run->outcome.error) << run->outcome.text;
    EXPECT_EQ(run->num(0), 3);
    EXPECT_EQ(run->str(0), "abc");
    EXPECT_EQ(run->num(1), 5);  // the variable's number, not its value
    EXPECT_EQ(run->num(9), 1);  // return continued after the arguments
    EXPECT_EQ(run->num(2), 7);
    EXPECT_EQ(run->str(3), "*here");
    EXPECT_EQ(run->num(6), 3);  // %%8 with %8 = 0 is %0
}

TEST(UserCommands, UnderscoreReachesTheBuiltInCommand) {
    // `mov %3,2` calls the subroutine, where %20 gets 3 and %21 gets 2, so 20 goes to %3. The body
    // needs `_mov`, as a plain `mov` would call the body again.
    auto run =
        run_script("defsub mov\n",
                   "mov %3,2\n_mov %4,2\nend\n*mov\ngetparam i%20,%21\n_mov %%20,%21*10\nreturn\n");
    EXPECT_FALSE(run->outcome.error) << run->outcome.text;
    EXPECT_EQ(run->num(3), 20);
    EXPECT_EQ(run->num(4), 2);
}

TEST(UserCommands, Errors) {
    // i wants a numeric and s a string variable in the call, so 1 and %1 fail there. In the `for`
    // case the loop's entry lies on top of the call's, and getparam does not look beneath it.
    expect_errors(
        {{"defsub _x\n", "end\n", "エラー", "defsubサブルーチンの一文字目に_は使えません。"},
         {"defsub f\n", "f 1\nend\n*f\ngetparam i%0\nreturn\n", "エラー",
          "数字変数があるべきところで数字変数がありません"},
         {"defsub f\n", "f %1\nend\n*f\ngetparam s%0\nreturn\n", "エラー",
          "文字変数があるべきところで数字変数がありません"},
         {"defsub f\n", "f 1\nend\n*f\ngetparam x\nreturn\n", "エラー",
          "getparam指定が間違っています。"},
         {"defsub f\n", "f 1\nend\n*f\ngetparam i5\nreturn\n", "エラー",
          "getparam指定が間違っています。"},
         {"defsub f\n", "f 1\nend\n*f\ngetparam %0,%1\nreturn\n", "構文エラー",
          "コンマが必要なところにコンマが有りません。"},
         {"defsub f\n", "f %5000\nend\n*f\ngetparam i%0\nreturn\n", "エラー",
          "変数番号5000は範囲外です（0～4095）。"},
         {"defsub f\n", "f 1\nend\n*f\ngetparam %4096\nreturn\n", "エラー",
          "変数番号4096は範囲外です（0～4095）。"},
         {"", "getparam %0\n", "スタックエラー",
          "getparamとサブルーチンの呼び出しが正しく対応していません。"},
         {"defsub f\n", "f 1\nend\n*f\nfor %1=1 to 1\ngetparam %0\nnext\nreturn\n",
          "スタックエラー", "getparamとサブルーチンの呼び出しが正しく対応していません。"},
         {"", "defsub f\n", "構文エラー", "不正な命令\"defsub\"です。"}});
}

TEST(UserCommands, DefinedInTheDefineBlockWorkInBothPhases) {
    // %0 cannot show that the define block's call ran; the check for no error is what covers it.
    auto run = run_script("defsub up\nup\n", "up\nend\n*up\nmov %0,%0+1\nreturn\n");
    EXPECT_FALSE(run->outcome.error) << run->outcome.text;
    EXPECT_EQ(run->num(0), 1);  // the define block's call was cleared by the game's reset
}

// `line` follows `gosub *t`, so it stands at the return position. Where `receivers` has no %1,
// `number` is the variable's initial 0.
struct TagCase {
    const char* line;
    const char* receivers;
    const char* name;
    int32_t number;
    const char* shown;
};

TEST(Gettag, ReadsTheTagAtTheReturnPosition) {
    // Blanks before the name are dropped but those behind it kept, a second ] goes with the tag,
    // and an unclosed tag ends with its line, so the next line is shown.
    for (const TagCase& c : {TagCase{"[アリス/2]こんにちは", "$0,%1", "アリス", 2, "こんにちは"},
                             TagCase{"こんにちは", "$0,%1", "", 0, "こんにちは"},
                             TagCase{"[アリス]こんにちは", "$0,%1", "アリス", 0, "こんにちは"},
                             TagCase{"[アリス]]こんにちは", "$0", "アリス", 0, "こんにちは"},
                             TagCase{"[ アリス / 3 ]本文", "$0 , %1", "アリス ", 3, "本文"},
                             TagCase{"[/7]本文", "$0,%1", "", 7, "本文"},
                             TagCase{"[アリス\n次", "$0,%1", "アリス", 0, "次"}}) {
        std::string line = c.line;
        auto tagged =
            run_script("", "gosub *t " + line + "\nend\n*t\ngettag " + c.receivers + "\nreturn\n");
        EXPECT_FALSE(tagged->outcome.error) << c.line << ": " << tagged->outcome.text;
        EXPECT_EQ(tagged->str(0), c.name) << c.line;
        EXPECT_EQ(tagged->num(1), c.number) << c.line;
        EXPECT_EQ(shown_text(*tagged), c.shown) << c.line;
    }
}

TEST(Gettag, Errors) {
    expect_errors({{"", "gosub *t [a]本文\nend\n*t\ngettag x\nreturn\n", "エラー",
                    "gettag指定が間違っています。"},
                   {"", "gettag $0\n", "スタックエラー",
                    "gettagとサブルーチンの呼び出しが正しく対応していません。"}});
}

// The pretext subroutine's own path: the interpreter calls it at a text line.
TEST(Gettag, PretextSubroutineReadsTheTagOfTheLine) {
    for (bool fullwidth : {false, true}) {
        TestEngine engine;
        engine.load(std::string("*define\ngame\n*start\n") +
                    (fullwidth ? "【アリス】" : "[アリス/2]") +
                    "こんにちは\nend\n*pt\ngettag $0,%1\nreturn\n");
        EngineState& state = engine.state();
        // The run starts at `*start` and does not pass the define block, so the pretext settings
        // go straight into the state.
        state.text_output.pretext_on = true;
        state.text_output.fullwidth_brackets = fullwidth;
        state.text_output.pretext_label = "pt";
        jump_to_label(state, "start");
        EXPECT_THROW(run_interpreter(state, Phase::Game), StopRequest);
        EXPECT_EQ(to_utf8(state.variables.strings[0]), "アリス");
        EXPECT_EQ(state.variables.numeric[1], fullwidth ? 0 : 2);
        ASSERT_EQ(state.text_output.transcript.size(), 1u);
        EXPECT_EQ(to_utf8(state.text_output.transcript[0]), "こんにちは");
    }
}

// In Shift-JIS the second byte of ミ is 0x7E, the code of ~, so both searches have to step over
// whole characters. `jumpb` returns to the nearest mark before it until %2 is 3.
TEST(Jumps, JumpfAndJumpbOverTildeMarks) {
    auto run = run_game(
        "jumpf\nmov %0,1\nミミ\n~mov %1,1\n"
        "~mov %2,%2+1\nmov $0,\"ミ\"\nif %2<3 jumpb\n"
        "mov %3,1 ~ mov %4,1\n");
    expect_numbers(*run, {{0, 0}, {1, 1}, {2, 3}, {4, 1}});
    EXPECT_EQ(shown_text(*run), "");
}

TEST(Jumps, MissingMarks) {
    expect_errors({{"", "jumpf\n", "エラー", "jumpf命令が~を見つけられませんでした。"},
                   {"", "jumpb\n", "エラー", "jumpb命令が~を見つけられませんでした。"}});
}

// The count is in lines from the line of `skip`: 2 passes over one line, -1 is the line above. 0
// goes on with the rest of the same line; starting that line again would loop for ever.
TEST(Jumps, Skip) {
    auto run = run_game(
        "skip 2\nmov %0,1\nmov %1,1\nmov %2,1\n"
        "skip 0 : mov %3,1\n"
        "mov %5,%5+1\nif %5<3 skip -1\n"
        "mov %6,%6+1\nskip %6-2\nmov %7,1\n");
    expect_numbers(*run, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {5, 3}});
    EXPECT_EQ(run->num(6), 2);  // skip -1 once, then skip 0
    EXPECT_EQ(run->num(7), 1);
}

TEST(Jumps, SkipOutOfTheScript) {
    const char* out = "SKIPがスクリプトの範囲を飛び出しました。";
    // The last count has no positive counterpart in 32 bits, so negating it would overflow.
    expect_errors({{"", "skip 1000\n", "構文エラー", out},
                   {"", "skip -1000\n", "構文エラー", out},
                   {"", "skip -2147483648\n", "構文エラー", out}});
}

TEST(Jumps, Tablegoto) {
    // Labels count from 0 and a negative index takes the first; an index past the last label is an
    // error, as 5 with two labels shows.
    for (auto [n, label] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{-5, 1}}) {
        auto run =
            run_game("mov %0," + std::to_string(n) +
                     "\ntablegoto %0 , *a,*b , *c\n*a\nmov %1,1\ngoto *e\n*b\nmov %1,2\ngoto *e\n"
                     "*c\nmov %1,3\n*e\n");
        EXPECT_EQ(run->num(1), label) << n;
    }
    auto beyond = run_script("", "tablegoto 5,*a,*b\n*a\n*b\nend\n");
    EXPECT_TRUE(beyond->outcome.error);
}

TEST(RightClick, RgosubNamesTheSubroutine) {
    auto run = run_game("", "rgosub *menu\n");
    EXPECT_EQ(run->state().control_flow.right_click_label, "menu");
    EXPECT_EQ(run->state().control_flow.right_click_mode, RightClickSubroutineMode);
    expect_errors({{"", "rgosub *menu\n", "構文エラー", "不正な命令\"rgosub\"です。"}});
}

TEST(RightClick, ReturnRepeatsTheInterruptedWait) {
    struct Case {
        InterruptedWait kind;
        const char* repeated;
    };
    for (const Case& c :
         {Case{InterruptedWait::ClickWait, "@"}, Case{InterruptedWait::PageWait, "\\"},
          Case{InterruptedWait::Choice, ""}}) {
        // The repeated wait is a real one now: the headless player clicks it.
        TestEngine engine{BackendOptions{-1, true, "", ""}};
        engine.load("*define\ngame\n*start\nmov %0,1\nend\n*rc\nmov %1,1\nreturn\n");
        EngineState& state = engine.state();
        state.control_flow.right_click_label = "rc";
        // This place becomes the return position, so %0 is set once `*rc` has returned and the
        // wait has been repeated.
        engine.seek("mov %0,1");
        start_right_click_subroutine(state, c.kind);
        EXPECT_EQ(state.call_stack.depth, 1);
        EXPECT_THROW(run_interpreter(state, Phase::Game), StopRequest);
        EXPECT_EQ(state.variables.numeric[0], 1);
        EXPECT_EQ(state.variables.numeric[1], 1);
        EXPECT_FALSE(state.control_flow.right_click_subroutine_started);
        std::string shown;
        for (const std::string& s : state.text_output.transcript) shown += s;
        EXPECT_EQ(shown, c.repeated);
    }
}

TEST(RightClick, FullStackRefusesTheSubroutine) {
    TestEngine engine;
    engine.load("*define\ngame\n*start\nend\n*rc\nreturn\n");
    engine.state().control_flow.right_click_label = "rc";
    // 1000 words is a full stack, so pushing the return position must fail.
    engine.state().call_stack.depth = 1000;
    ReaderError e =
        error_of([&] { start_right_click_subroutine(engine.state(), InterruptedWait::ClickWait); });
    EXPECT_EQ(e.title, "スタックエラー");
    EXPECT_EQ(e.message, "rgosub処理のせいでスタックが溢れました。");
}

TEST(Lifecycle, EndResetAndDefinereset) {
    auto ended = run_script("", "end\nmov %0,1\n");
    ASSERT_TRUE(ended->outcome.stop.has_value());
    EXPECT_EQ(*ended->outcome.stop, StopReason::End);
    // Variables from 200 on survive both resets; the stack is emptied.
    auto reset = run_script(
        "", "mov %0,%0+1\nmov %300,%300+1\nif %300<3 gosub *again\nend\n*again\nreset\n");
    // `reset` is called inside a gosub, so depth 0 shows that the stack was emptied. The game
    // starts three times: %300 counts the starts, while %0 is cleared each time.
    EXPECT_FALSE(reset->outcome.error) << reset->outcome.text;
    EXPECT_EQ(reset->num(300), 3);
    EXPECT_EQ(reset->num(0), 1);
    EXPECT_EQ(reset->state().call_stack.depth, 0);
    auto restart = run_script("mov %301,%301+1\nnumalias once,1\n",
                              "mov %300,%300+1\nif %300<3 definereset\nend\n");
    EXPECT_FALSE(restart->outcome.error) << restart->outcome.text;
    EXPECT_EQ(restart->num(300), 3);
    EXPECT_EQ(restart->num(301), 3);  // the define block ran again, with its aliases anew
    expect_errors({{"reset\n", "end\n", "構文エラー", "不正な命令\"reset\"です。"}});
}

}  // namespace
}  // namespace kaleid::test
