// Compiled expressions and statements: a script gives the same variables,
// errors (title, message, location and context) and trace whether what the
// readers learnt at a position is used again or every parameter is read afresh.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_cases.h"
#include "engine/expressions.h"
#include "engine/trace.h"
#include "engine/variables.h"
#include "shell/engine_state.h"

namespace kaleid::test {
namespace {

struct CacheRun {
    TestEngine::Outcome outcome;
    std::vector<int32_t> numbers;
    std::vector<std::string> strings;
    std::string trace;
    // What the hooks before each statement saw.
    int64_t statements = 0;
    int32_t save_points = 0;
    std::vector<uint8_t> read_flags;
};

CacheRun run_once(const std::string& script, bool cached, bool traced = false) {
    TestEngine engine;
    engine.load(script);
    engine.state().readers.cache_parses = cached;
    std::string path = engine.dir().file("trace.txt");
    if (traced) {
        EXPECT_TRUE(open_trace(engine.state(), path.c_str()));
    }
    CacheRun run;
    run.outcome = engine.run();
    if (traced) {
        close_trace(engine.state());
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        run.trace = text.str();
    }
    run.statements = engine.state().interpreter.statements;
    run.save_points = engine.state().save.save_points_taken;
    run.read_flags = engine.state().read_flags.bits;
    for (int32_t n = 0; n < 64; ++n) {
        run.numbers.push_back(engine.state().variables.numeric[n]);
        run.strings.push_back(to_utf8(engine.state().variables.strings[n]));
    }
    return run;
}

// Runs the script both ways and expects the same end; returns the cached run.
CacheRun expect_same_both_ways(const std::string& script, bool traced = false) {
    CacheRun plain = run_once(script, false, traced);
    CacheRun cached = run_once(script, true, traced);
    EXPECT_EQ(cached.outcome.error, plain.outcome.error) << script;
    EXPECT_EQ(cached.outcome.title, plain.outcome.title) << script;
    EXPECT_EQ(cached.outcome.text, plain.outcome.text) << script;
    EXPECT_EQ(cached.numbers, plain.numbers) << script;
    EXPECT_EQ(cached.strings, plain.strings) << script;
    EXPECT_EQ(cached.trace, plain.trace) << script;
    EXPECT_EQ(cached.statements, plain.statements) << script;
    EXPECT_EQ(cached.save_points, plain.save_points) << script;
    EXPECT_EQ(cached.read_flags, plain.read_flags) << script;
    return cached;
}

std::string game(const std::string& define, const std::string& body) {
    return "*define\n" + define + "game\n*start\n" + body + "\nend\n";
}

// Each body runs inside a loop of five rounds, so every position is read once
// afresh and then four times from what was kept.
std::string looped(const std::string& body) {
    return "for %20 = 1 to 5\n" + body + "\nnext";
}

TEST(ParseCache, ExpressionsAndCommandsAgreeWithFreshReading) {
    const std::string define =
        "numalias five,5\nstralias greeting,\"hi\"\ndim ?1[3][2]\nintlimit 9,-3,40\n";
    for (const char* body : {
             "add %0,%20",
             "add %0,7 : sub %1,five : mul %2,%20 : mod %3,%9 : add %9,%20",  // one fixed operand
             "add %0,%20*3+(2-%20) mod 4 : sub %1,-%20 : mul %2,%20+1 : div %3,%20 : mod %4,%20",
             "mov %3,7 : div %3,2 : mod %3,%20+1 : inc %5 : dec %6",
             "mov %7,%%20 : mov %8,?1[%20 mod 4][1] + five : mov ?1[%20 mod 3][0],%20",
             "mov %9,%9+17",  // clamped by intlimit at every store
             "add %10,2147483647 : add %11,65536*65536+%20 : sub %12,2147483647*3",
             "mov $0,\"ab\" : add $0,$0 : add $1,greeting : mid $2,$0,%20-1,2 : mid $3,\"abcdef\",%20,%20",
             "if %20 mod 2 == 0 add %13,1\nnotif %20 >= 3 && %20 <> 4 add %14,1\nif %20 > 1 & %20 < 5 add %15,1",
             "if $0 == \"\" mov $0,\"x\" : add $4,$0\nif five = 5 add %16,five",
             // String conditions, alone and beside numeric ones, each order of the bytes.
             "add $10,\"b\" : if $10 == \"bbb\" add %19,1\nnotif $10 < \"bb\" && %20 <> 4 add %21,1\n"
             "if %20 > 1 & $10 >= $11 && \"bb\" <> $10 add %22,1 : mov $11,$10\nif \"a\" < \"b\" add %23,1\n"
             "if $12 = \"\" add $12,\"あ\" : add %24,1\nif $12 > \"z\" add %25,1\nif $10 != $10 add %26,1",
             "gosub *sub : if %20 == 5 goto *out : add %17,1\n*back",
             "mov $5,\"0123456789012345678901234567890123456789\" : add $5,$5 : mid $6,$5,70,20",
             // mid into its own source: a negative start, an empty count, a start beyond the end
             "mov $7,\"abcdefgh\" : mid $7,$7,%20-2,3 : add $8,$7 : mov $9,\"xyz\" : mid $9,$9,%20*2-4,%20-1 : add $8,$9",
             // len, itoa and cmp: each string shape, a variable beyond the reading buffer, greeting's alias
             "add $13,\"ab\" : len %27,$13 : len %28,\"あい\" : len %29,greeting : itoa $14,%20*-7+five\n"
             "cmp %30,$13,$14 : cmp %31,$14,\"-9\" : cmp %32,\"abab\",$13 : cmp %33,\"a\",\"b\" : cmp %34,$13,$13\n"
             "mov $15,\"0123456789012345678901234567890123456789\" : add $15,$15 : add $15,$15 : add $15,$15\n"
             "add $15,$15 : add $15,$15 : add $15,$15 : len %35,$15 : cmp %36,$15,$16 : itoa $16,%35",
         }) {
        expect_same_both_ways(game(define, looped(body) + "\n*out\n") + "*sub\nadd %18,%20\nreturn\n");
    }
}

TEST(ParseCache, ErrorsAtAKeptPositionAreReportedAsByTheReaders) {
    const std::string define = "dim ?1[3]\n";
    for (const char* body : {
             "mov %0,10/(3-%20)",           // division by zero in the third round
             "mov %0,10 mod (%20-4)",       // remainder by zero in the fourth
             "div %1,%20-2",                // the div command's own check
             "mov %2,%20-3 : div %1,%2",    // the same with a variable operand
             "mov %2,%20-4 : mod %1,%2",
             "mov %0,?1[%20]",              // beyond the declared range in the fourth round
             "mov %0,?1[%20-2]",            // a negative index in the first
             "mov %0,%%22 : add %22,%20*1000",  // a variable number out of range in the third round
             "mov %0,%20 : if %20 == 3 mov %0,1/0",
             "mid $0,\"abc\",1,10/(%20-2)",
             "if 10/(%20-3) == 1 mov %1,1",
         }) {
        CacheRun run = expect_same_both_ways(game(define, looped(body)));
        EXPECT_TRUE(run.outcome.error) << body;
    }
}

TEST(ParseCache, LoopsAndReturnsAgreeWithTheirHandlers) {
    const std::string define = "intlimit 9,0,7\n";
    for (const char* body : {
             "for %1 = 1 to 3 : for %2 = 3 to 1 step -1 : add %3,%1*%2 : next : next",
             "for %1 = %20 to %20*2 step %20 : add %4,%1 : next",
             "for %1 = 1 to 10 : if %1 == %20+2 break : next : add %5,%1",
             "for %1 = 1 to 4 : mov %1,%1+1 : add %6,1 : next",  // the body moves the variable on
             "for %9 = 1 to 6 step 4 : add %7,%9 : next : add %7,%9",  // 9 is stored as 7
             "for %1 = 5 to 1 : add %8,1 : next : add %8,100",     // skipped at once
             "gosub *nested : gosub *nested",
             "for %1=1 TO 9 step %20 : add %12,%1 : next : for %1 = 9 to 1 step -%20 : add %13,%1 : next",
             "for %1 = %20 to 3\nadd %14,%1\nnext\nadd %15,%1",  // entered or skipped by the round
         }) {
        expect_same_both_ways(game(define, looped(body)) +
                              "\n*nested\nfor %10 = 1 to 2 : gosub *leaf : next\nreturn\n*leaf\ninc %11\nreturn\n");
    }
}

TEST(ParseCache, LoopAndReturnErrorsAtAKeptPositionAreTheHandlers) {
    for (const char* body : {
             // A return entry on top of a next that ran cleanly twice.
             "if %20 <= 2 for %9 = 1 to 1\nif %20 == 3 gosub *nx\n*nx\nnext",
             // A loop frame on top of a return that ran cleanly twice.
             "gosub *ret",
             // A bound that fails in the third round, after the loop variable was set.
             "for %1 = 1 to 10/(%20-3) : next",
             "for %1 = 1 to 2 step 10/(%20-3) : next",
             // Nothing on the stack for a return.
             "if %20 == 4 goto *bare\ngosub *bare",
         }) {
        CacheRun run = expect_same_both_ways(game("", looped(body)) +
                                             "\n*ret\nif %20 == 3 for %9 = 1 to 1\nreturn\n*bare\nreturn\n");
        EXPECT_TRUE(run.outcome.error) << body;
    }
}

TEST(ParseCache, HooksArmedInsideACompiledLoopAreSeenAtOnce) {
    for (const char* script : {
             // A timer trap armed halfway fires at the same statement: the
             // virtual clock moves with the statement count.
             "*define\ngame\n*start\nfor %1 = 1 to 30000 : add %2,1 : if %1 == 9000 timertrap *t,3\nnext\nend\n"
             "*t\nmov %3,%2\nend\n",
             // A click trap keeps the separators from being walked in one go.
             "*define\ngame\n*start\nfor %1 = 1 to 3000 : add %2,1 : if %1 == 1000 trap *t\nnext\n"
             "trap off\nend\n*t\nend\n",
             // No save points while the page holds text.
             "*define\ngame\n*start\nfor %1 = 1 to 3000 : add %2,1 : next\nあいう\nfor %1 = 1 to 3000 : add %2,1 : next\n"
             "textclear\nfor %1 = 1 to 3000 : add %2,1 : next\nend\n",
             // Read flags kept.
             "*define\nkidokuskip\ngame\n*start\nfor %1 = 1 to 3000 : add %2,1 : gosub *s\nnext\nend\n*s\nreturn\n",
         }) {
        CacheRun run = expect_same_both_ways(script);
        EXPECT_FALSE(run.outcome.error) << run.outcome.text;
        EXPECT_GT(run.save_points, 0) << script;
    }
    // The timer trap fired inside the loop.
    CacheRun timed = run_once(
        "*define\ngame\n*start\nfor %1 = 1 to 30000 : add %2,1 : if %1 == 9000 timertrap *t,3\nnext\nend\n"
        "*t\nmov %3,%2\nend\n",
        true);
    EXPECT_GT(timed.numbers[3], 9000);
    EXPECT_LT(timed.numbers[3], 30000);
}

TEST(ParseCache, TraceLinesAreWrittenWhileTracing) {
    CacheRun run = expect_same_both_ways(
        game("numalias two,2\n", looped("add %0,%20+two : mov %1,%%20 : if %0 > 3 add %2,1")), true);
    EXPECT_NE(run.trace.find("数字変数%20へアクセス"), std::string::npos);
}

TEST(ParseCache, ARewrittenBracketIsReadAgain) {
    // The first round keeps `"】"`; the text line's full-width bracket then
    // turns that closing bracket into "]]", which the second round must see.
    CacheRun run = expect_same_both_ways(
        "*define\npretextgosub *pt\nzenkakko\ngame\n*start\ngoto *first\n*text\n【abc\n*first\n"
        "mov $0,\"】\" : add $1,$0 : inc %5\nif %5 < 2 goto *text\nend\n*pt\ngettag $2\nreturn\n");
    EXPECT_FALSE(run.outcome.error) << run.outcome.text;
    EXPECT_EQ(run.strings[0], "]]");
    EXPECT_EQ(run.strings[1], "】]]");
}

TEST(ParseCache, AnAliasDefinedAfterACompiledReadingIsSeen) {
    TestEngine engine;
    engine.load("*define\nmov %0,val + 1\n");
    EngineState& state = engine.state();
    define_numeric_alias(state, "val", 5);
    engine.seek("val");
    int32_t at = state.script_pos;
    for (int round = 0; round < 3; ++round) {
        state.script_pos = at;
        EXPECT_EQ(evaluate_expression(state), 6);
    }
    ASSERT_NE(compiled_expression_at(state, at), nullptr);
    // A start-up empties the aliases; the name then means what it is defined as anew.
    reset_variables_for_startup(state);
    define_numeric_alias(state, "val", 40);
    engine.seek("val");
    EXPECT_EQ(evaluate_expression(state), 41);
    reset_variables_for_startup(state);
    engine.seek("val");
    ReaderError e = error_of([&] { evaluate_expression(state); });
    EXPECT_TRUE(e.thrown);
    EXPECT_EQ(e.message, "数字がくるべきところに数字がありません。");
}

TEST(ParseCache, ExpressionTablesEvaluateAlikeRepeatedly) {
    // Random expressions over a few variables, each evaluated at its own
    // position several times; the compiled runs must match the first reading.
    std::string lines;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<std::string> expressions;
    for (int i = 0; i < 200; ++i) {
        std::string e;
        int operands = 1 + static_cast<int>(next(6));
        int open = 0;
        bool divisor = false;  // kept a nonzero literal, so that the table runs to its end
        for (int k = 0; k < operands; ++k) {
            if (!divisor && next(4) == 0) {
                e += "(";
                ++open;
            }
            if (!divisor && next(5) == 0) e += "-";  // a sign is a 0 and a subtraction
            switch (divisor ? 0 : next(4)) {
                case 0: e += std::to_string(1 + next(100000)); break;
                case 1: e += "%" + std::to_string(next(8)); break;
                case 2: e += "%%" + std::to_string(next(3)); break;
                default: e += "?1[" + std::to_string(next(4)) + "]"; break;
            }
            if (open > 0 && next(3) == 0) {
                e += ")";
                --open;
            }
            static const char* const operators[] = {"+", "-", "*", " mod ", "/"};
            divisor = false;
            if (k + 1 < operands) {
                uint32_t op = next(5);
                e += operators[op];
                divisor = op >= 3;
            }
        }
        while (open-- > 0) e += ")";
        expressions.push_back(e);
    }
    std::string body;
    for (size_t i = 0; i < expressions.size(); ++i)
        body += "mov %" + std::to_string(30 + i % 20) + "," + expressions[i] + "\n";
    std::string script = game("dim ?1[3]\n",
                              "mov %0,3 : mov %1,7 : mov %2,1 : mov %3,-9 : mov %4,65536 : mov ?1[2],11\n" +
                                  looped(body));
    CacheRun run = expect_same_both_ways(script);
    // Divisions by zero are among the outcomes; the table reaches its end here.
    EXPECT_FALSE(run.outcome.error) << run.outcome.text;
}

}  // namespace
}  // namespace kaleid::test
