// Expressions (precedence, signs, mod, wrap-around and their errors) and the
// conditions of if, notif and cmp.
#include "engine/expressions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_cases.h"
#include "engine/labels.h"
#include "shell/engine_state.h"

namespace kaleid::test {
namespace {

// After an error `value` keeps its 0, so 0 alone does not tell a result from a failure.
struct Evaluated {
    int32_t value = 0;
    std::string rest;  // the rest of the line after the expression
    ReaderError error;
};

// Loads `text` as a line of its own, moves the script position to it and calls the evaluator
// directly, so no command runs. The variables are set by number first, which also allows operands
// that are awkward to write, such as INT32_MIN.
Evaluated evaluate(const std::string& text,
                   std::initializer_list<std::pair<int32_t, int32_t>> variables = {}) {
    TestEngine engine;
    engine.load("*define\n" + text + "\n");
    engine.seek(text);
    for (auto [n, v] : variables) engine.state().variables.numeric[n] = v;
    Evaluated e;
    e.error = error_of([&] { e.value = evaluate_expression(engine.state()); });
    const char* b = engine.state().script.buffer.data() + engine.state().script_pos;
    e.rest = std::string(b, std::strchr(b, '\n') - b);
    // The items live in the engine's state, so a failed evaluation must clear them too.
    EXPECT_EQ(engine.state().expressions.items.size(), 0u) << "items left behind by " << text;
    return e;
}

TEST(Expressions, PrecedenceSignsAndMod) {
    // `rest` shows where the next reader takes over: blanks behind the expression are consumed,
    // but the comma, `==` or word that ended it is not. In 5 mod3 no blank follows `mod`, so it is
    // no operator.
    struct Case {
        const char* text;
        int32_t value;
        const char* rest;
    };
    // A minus where an operand is due counts as 0 and a subtraction: 2*-3 is 2*0-3 = -3, 5--3 is
    // 5-0-3 = 2, and -7 mod 3 is 0-(7 mod 3) = -1. Results wrap at 32 bits, so 65536*65536 is 0.
    for (const Case& c : {Case{"2+3*4", 14, ""},
                          Case{"(2+3)*4", 20, ""},
                          Case{"10-4-3", 3, ""},
                          Case{"7/2", 3, ""},
                          Case{"-7/2", -3, ""},
                          Case{"-7 mod 3", -1, ""},
                          Case{"7 MoD 4", 3, ""},
                          Case{"5 mod3", 5, "mod3"},
                          Case{"2147483647+1", -2147483648, ""},
                          Case{"65536*65536+3", 3, ""},
                          Case{"-3*2", -6, ""},
                          Case{"2*-3", -3, ""},
                          Case{"5--3", 2, ""},
                          Case{"(-3)", -3, ""},
                          Case{"2*3+4*5", 26, ""},
                          Case{"100/10/5", 2, ""},
                          Case{"2*3*4-1", 23, ""},
                          Case{"1+2*3*4+5", 30, ""},
                          Case{"((1+2)*(3+4))", 21, ""},
                          Case{"2*(3+4)*2", 28, ""},
                          Case{" 1 + 2 , 3", 3, ", 3"},
                          Case{"1+2==3", 3, "==3"},
                          Case{"4 goto", 4, "goto"},
                          Case{"-(2+3)", -5, ""}}) {
        Evaluated e = evaluate(c.text);
        EXPECT_FALSE(e.error.thrown) << c.text << ": " << e.error.message;
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.rest, c.rest) << c.text;
    }
}

TEST(Expressions, OperandsAreNumbers) {
    // %%2 is %5, as %2 holds 5, so its value is 6. * and mod have the same rank: 4*9 = 36 comes
    // first and leaves 1, where mod first would give 8.
    Evaluated e = evaluate("%1*(%%2+3) mod 7", {{1, 4}, {2, 5}, {5, 6}});
    EXPECT_EQ(e.value, 4 * 9 % 7);
}

TEST(Expressions, QuotientOfTheSmallestNumberByMinusOneWraps) {
    // The quotient 2147483648 does not fit in 32 bits, and plain C++ division and remainder are
    // undefined for this pair, so the evaluator must handle it apart.
    EXPECT_EQ(evaluate("%1/%2", {{1, INT32_MIN}, {2, -1}}).value, INT32_MIN);
    EXPECT_EQ(evaluate("%1 mod %2", {{1, INT32_MIN}, {2, -1}}).value, 0);
    // The remainder takes the sign of the dividend.
    EXPECT_EQ(evaluate("%1 mod %2", {{1, -7}, {2, 3}}).value, -1);
    EXPECT_EQ(evaluate("%1 mod %2", {{1, 7}, {2, -3}}).value, 1);
}

TEST(Expressions, Errors) {
    struct Case {
        const char* text;
        const char* title;
        const char* message;
    };
    const char* wrong = "式が間違っています";
    const char* parens = "式のカッコの対応が間違っています";
    // 7 mod -3 works out as 7 mod 0 - 3, hence the zero error. A lone comma holds no expression
    // and gets the missing-number report, while a lone minus has begun one and is malformed.
    for (const Case& c : {Case{"(1+2 ,", "エラー", parens}, Case{"1) ,", "エラー", parens},
                          Case{"2(3)", "エラー", parens}, Case{"1+ ,", "エラー", wrong},
                          Case{"1+", "エラー", wrong}, Case{"*2", "エラー", wrong},
                          Case{"+7", "エラー", wrong}, Case{"() ,", "エラー", wrong},
                          Case{"1 mod mod 2", "エラー", wrong}, Case{"-", "エラー", wrong},
                          Case{",", "構文エラー", "数字がくるべきところに数字がありません。"},
                          Case{"7 mod -3", "０除算エラー", "０で剰余演算しました。"},
                          Case{"1/0", "０除算エラー", "０で除算しました。"},
                          Case{"1/(2-2)", "０除算エラー", "０で除算しました。"}}) {
        Evaluated e = evaluate(c.text);
        EXPECT_TRUE(e.error.thrown) << c.text;
        EXPECT_EQ(e.error.title, c.title) << c.text;
        EXPECT_EQ(e.error.message, c.message) << c.text;
    }
}

// Expressions that run into the end of the script skip the parenthesis check.
TEST(Expressions, EndOfScriptEndsTheExpression) {
    struct Case {
        const char* bytes;
        int32_t value;
        bool error;
    };
    for (const Case& c : {Case{"(1+2", 3, false}, Case{"2*(3+4", 14, false}, Case{"1)", 0, true}}) {
        TestEngine engine;
        ScriptState& s = engine.state().script;
        // The bytes are put in by hand because the script must end without a newline. The closing
        // NUL is copied but not counted in `length`. An unclosed ( is let through here; a ) too
        // many is still an error.
        s.buffer.assign(c.bytes, c.bytes + std::strlen(c.bytes) + 1);
        s.length = static_cast<int32_t>(std::strlen(c.bytes));
        engine.state().script_pos = 0;
        int32_t value = 0;
        ReaderError e = error_of([&] { value = evaluate_expression(engine.state()); });
        EXPECT_EQ(e.thrown, c.error) << c.bytes;
        if (!c.error) {
            EXPECT_EQ(value, c.value) << c.bytes;
        }
    }
}

// One C++ call per parenthesis could exhaust the call stack at this depth.
TEST(Expressions, DeepParenthesesCostNoStack) {
    std::string text = std::string(50000, '(') + "1" + std::string(50000, ')');
    EXPECT_EQ(evaluate(text).value, 1);
}

// Each index is an expression inside an expression, and that nesting is limited. The brackets
// match, so depth alone causes the error.
TEST(Expressions, DeeplyNestedArrayIndicesEndInAnError) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "?1[";
    text += "0" + std::string(300, ']');
    Evaluated e = evaluate(text);
    EXPECT_EQ(e.error.message, "入れ子が深すぎます。");
}

struct Condition {
    const char* condition;
    bool holds;
};

// Runs `if <condition> mov %0,1` and `notif … mov %1,1` for each case.
void expect_conditions(std::initializer_list<Condition> cases, const std::string& setup = "",
                       const std::string& define = "") {
    for (const Condition& c : cases) {
        std::string cond = c.condition;
        // Both commands see the same condition, and exactly one of %0 and %1 may be set; `setup`
        // must leave both at 0.
        auto run =
            run_game(setup + "if " + cond + " mov %0,1\nnotif " + cond + " mov %1,1\n", define);
        EXPECT_EQ(run->num(0), c.holds ? 1 : 0) << "if " << cond;
        EXPECT_EQ(run->num(1), c.holds ? 0 : 1) << "notif " << cond;
    }
}

TEST(Conditions, NumericComparisons) {
    // Both sides are whole expressions, worked out before they are compared: 2147483647+1 wraps,
    // so it is below 0.
    expect_conditions({{"1=1", true},
                       {"1==1", true},
                       {"1!=1", false},
                       {"1<>2", true},
                       {"2>1", true},
                       {"1>1", false},
                       {"1>=1", true},
                       {"0>=1", false},
                       {"1<2", true},
                       {"2<2", false},
                       {"2<=2", true},
                       {"3<=2", false},
                       {"-1<0", true},
                       {"%5+1==3", true},
                       {"%5 mod 2 = 0", true},
                       {"2147483647+1<0", true}},
                      "mov %5,2\n");
}

TEST(Conditions, StringComparisonsAreByUnsignedBytes) {
    // The first differing byte decides before the length does, so "b" is above "abc". The lead
    // byte of あ is over 0x7F and would be negative as a signed char, below "z".
    expect_conditions({{"$1==\"abc\"", true},
                       {"\"b\">\"abc\"", true},
                       {"\"abc\"<\"abd\"", true},
                       {"\"ab\"<\"abc\"", true},
                       {"\"\"<\"a\"", true},
                       {"\"あ\">\"z\"", true},
                       {"$1!=\"abc\"", false},
                       {"$1 <> $2", false},
                       {"$1==text", true}},
                      "mov $1,\"abc\"\nmov $2,\"abc\"\n", "stralias text,\"abc\"\n");
}

TEST(Conditions, AndJoinsAndStopsAtTheDecidingCondition) {
    for (int a = 0; a < 2; ++a)
        for (int b = 1; b < 3; ++b) {
            std::string setup =
                "mov %10," + std::to_string(a) + "\nmov %11," + std::to_string(b) + "\n";
            auto run = run_game(setup +
                                "if %10==1 && %11>=2 mov %2,3 : goto *ok\nmov %3,1\n*ok\n"
                                "notif %10==1 & %11==1 goto *x\nmov %4,1\n*x\n");
            bool both = a == 1 && b >= 2;
            EXPECT_EQ(run->num(2), both ? 3 : 0);
            EXPECT_EQ(run->num(3), both ? 0 : 1);
            // `notif` wants each joined condition to fail, not the whole to be false. With a = 0
            // and b = 1 the second part holds, so `goto *x` is not taken and %4 becomes 1.
            bool neither = a != 1 && b != 1;
            EXPECT_EQ(run->num(4), neither ? 0 : 1);
        }
}

TEST(Conditions, TheDecidingConditionEndsTheReading) {
    // A false part decides `if` and a true part decides `notif`. The rest of the line is dropped
    // unread, so the malformed text raises no error.
    auto run = run_game("if 1==0 && %0 ?? bad mov %5,1\nnotif 1==1 && ?? mov %6,1\nmov %7,1\n");
    expect_numbers(*run, {{5, 0}, {6, 0}, {7, 1}});
}

TEST(Conditions, SkippingLeavesTheRestOfTheLine) {
    auto run = run_game("if 0==1 mov %0,1 : mov %1,1\nmov %2,1\nif 1==1 mov %3,1 : mov %4,1\n");
    expect_numbers(*run, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}});
}

TEST(Conditions, FileAndLabelLogs) {
    auto run = std::make_unique<ScriptRun>();
    run->engine->load(
        "*define\ngame\n*start\nif fchk \"bg/a.bmp\" mov %0,1\nif fchk \"b.bmp\" mov %1,1\n"
        "if lchk *start mov %2,1\nif lchk *never mov %3,1\nnotif lchk *never && fchk \"b.bmp\" mov "
        "%4,1\nend\n"
        "*never\nend\n");
    // Added between load and run, which run_script leaves no room for. The name matches although
    // case and slashes differ.
    namelog_add(run->state().file_log, "BG\\A.BMP");
    run->outcome = run->engine->run();
    ASSERT_FALSE(run->outcome.error) << run->outcome.text;
    expect_numbers(*run, {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}});
}

TEST(Conditions, Errors) {
    struct Case {
        const char* define;
        const char* game;
        const char* message;
    };
    const char* wrong = "if条件式が間違っています。";
    // `=<` is read as `=` with its number missing. The left side fixes the type, so a string there
    // demands one on the right.
    for (const Case& c :
         {Case{"if fchk \"a\" mov %0,1\n", "", "fchk条件式は、定義ブロックでは使えません。"},
          Case{"if lchk *start mov %0,1\n", "", "lchk条件式は、定義ブロックでは使えません。"},
          Case{"", "if %0 ! 1 mov %0,1\n", wrong}, Case{"", "if %0 1 mov %0,1\n", wrong},
          Case{"", "if %0 =< 1 mov %0,1\n", "数字がくるべきところに数字がありません。"},
          Case{"", "if fch \"a\" mov %0,1\n", wrong},
          Case{"numalias foo,1\n", "if foo==1 mov %0,1\n", wrong},
          Case{"", "if \"a\"==1 mov %0,1\n", "文字列が来るべきところに文字列がありません。"}}) {
        auto run = run_script(c.define, std::string(c.game) + "end\n");
        EXPECT_TRUE(run->outcome.error) << c.define << c.game;
        EXPECT_EQ(run->message(), c.message) << c.define << c.game;
    }
}

TEST(Cmp, OrdersStrings) {
    // The order is that of unsigned bytes here too, so あ against z gives 1.
    auto run = run_game(
        "cmp %0,\"abc\",\"abd\"\ncmp %1,\"abc\",\"abc\"\ncmp %2,\"b\",\"abc\"\nmov $3,\"x\"\n"
        "cmp %3,$3,\"x\"\ncmp %4 , \"あ\" , \"z\"\n");
    expect_numbers(*run, {{0, -1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}});
    auto bad = run_script("", "cmp $0,\"a\",\"b\"\n");
    EXPECT_EQ(bad->outcome.title, "構文エラー");
    EXPECT_EQ(bad->message(), "cmpの第一引数は数字変数です。");
}

}  // namespace
}  // namespace kaleid::test
