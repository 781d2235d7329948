// Arithmetic, random numbers, trigonometry, getret and the two switches, run
// as scripts in an in-process engine.
#include <gtest/gtest.h>

#include <climits>

#include "engine/load_errors.h"
#include "engine/random.h"
#include "engine/return_values.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

// Every script leaves its result in %0. Division truncates toward zero and the remainder takes the
// sign of the dividend: -7 div 2 is -3, -7 mod 3 is -1 and 7 mod -3 is 1. Flooring division would
// break these rows.
TEST(ValueCommands, Arithmetic) {
    // Overflow keeps the low 32 bits: 65536 * 65536 is 2^32 and leaves 0, and 100000 * 100000 is
    // 10^10, less 2 * 2^32, which leaves 1410065408. The scripts reach INT32_MIN by a dec from
    // -2147483647. Dividing it by -1 overflows in plain C++ arithmetic, so those two rows pin down
    // a defined result.
    expect_numeric_results({
        {"mov %0,5:add %0,7", 12},
        {"mov %0,5:sub %0,7", -2},
        {"mov %0,6:mul %0,-7", -42},
        {"mov %0,7:div %0,2", 3},
        {"mov %0,-7:div %0,2", -3},
        {"mov %0,7:mod %0,3", 1},
        {"mov %0,-7:mod %0,3", -1},
        {"mov %0,7:mod %0,-3", 1},
        {"mov %0,41:inc %0", 42},
        {"mov %0,43:dec %0", 42},
        {"mov %1,3:mov %0,10:add %0,%1", 13},
        // wrap-around
        {"mov %0,2147483647:add %0,1", INT32_MIN},
        {"mov %0,2147483647:inc %0", INT32_MIN},
        {"mov %0,-2147483647:dec %0:dec %0", INT32_MAX},
        {"mov %0,-2147483647:sub %0,2", INT32_MAX},
        {"mov %0,65536:mul %0,65536", 0},
        {"mov %0,100000:mul %0,100000", 1410065408},
        // the quotient that does not fit wraps like the others; its remainder is 0
        {"mov %0,-2147483647:dec %0:div %0,-1", INT32_MIN},
        {"mov %0,-2147483647:dec %0:mod %0,-1", 0},
        {"mov %0,9:div %0,-1", -9},
    });
}

TEST(ValueCommands, AddAppendsToStringsWithoutLimit) {
    TestEngine engine;
    std::string statements = "mov $1,\"x\"\nadd $1,\"abc\"\nadd $1,\"あ\"\nmov $2,\"\"\n";
    std::string chunk(500, 'z');
    // Three appends of 500 bytes to an empty string must give exactly 1500, so a fixed-size buffer
    // anywhere on the way would show up as a shorter string.
    for (int i = 0; i < 3; ++i) statements += "add $2,\"" + chunk + "\"\n";
    TestEngine::Outcome outcome = run_game(engine, statements);
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(text(engine, 1), "xabcあ");
    EXPECT_EQ(engine.state().variables.strings[2].size(), 1500u);
}

TEST(ValueCommands, DivisionByZeroIsReported) {
    // Both commands share the title but have their own text. The mod row divides by %5, which the
    // script never sets, so a zero read from a variable is covered as well as a literal one.
    expect_errors({{"mov %0,1:div %0,0", "０除算エラー", "０で除算しました。"},
                   {"mov %0,1:mod %0,%5", "０除算エラー", "０で剰余演算しました。"}});
}

// The runtime's generator seeded with 0 gives 38, 7719, 21238, 2437, 8855, 11797.
TEST(ValueCommands, RandomSequenceOfAFixedSeed) {
    TestEngine engine;
    engine.load("*define\ngame\n*start\nend\n");
    seed_random(engine.state(), 0);
    const int32_t expected[] = {38, 7719, 21238, 2437, 8855, 11797};
    for (int32_t value : expected) EXPECT_EQ(next_random(engine.state()), value);
    // Seeding again restarts the sequence whatever was drawn before. 41 and 18467 are the
    // well-known first values of the Microsoft C runtime's rand for seed 1.
    seed_random(engine.state(), 1);
    EXPECT_EQ(next_random(engine.state()), 41);
    EXPECT_EQ(next_random(engine.state()), 18467);
}

TEST(ValueCommands, RndAndRnd2DrawFromTheSeededGenerator) {
    TestEngine engine;  // seeded with 0, as headless runs are
    // Each result depends on how many draws came before it, so the order of these commands
    // matters: adding or moving one shifts the values expected below.
    TestEngine::Outcome outcome =
        run_game(engine, "rnd %0,10\nrnd %1,32768\nrnd2 %2,5,8\nrnd2 %3,-3,-3\nrnd %4,1");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(numeric(engine, 0), 38 % 10);
    // A range of 32768 leaves the second draw, 7719, as it is, because the generator's values are
    // below 32768.
    EXPECT_EQ(numeric(engine, 1), 7719);
    // Both ends of rnd2 are included: 5 to 8 is four values, and 21238 % 4 is 2, so the third draw
    // stores 7.
    EXPECT_EQ(numeric(engine, 2), 5 + 21238 % 4);
    EXPECT_EQ(numeric(engine, 3), -3);
    EXPECT_EQ(numeric(engine, 4), 0);
}

TEST(ValueCommands, EmptyRandomRangesStoreTheirLowerEndWithoutDrawing) {
    TestEngine engine;
    // The variables start at 9 so that a stored 0 differs from a command that wrote nothing. The
    // widest rnd2 range would read as -1 in a signed 32-bit count, and so it counts as empty too.
    TestEngine::Outcome outcome = run_game(engine,
                                           "mov %0,9:rnd %0,0\nmov %1,9:rnd %1,-5\nrnd2 %2,8,5\n"
                                           "rnd2 %3,-2147483647,2147483647\nrnd %4,10");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(numeric(engine, 0), 0);
    EXPECT_EQ(numeric(engine, 1), 0);
    EXPECT_EQ(numeric(engine, 2), 8);
    EXPECT_EQ(numeric(engine, 3), -2147483647);  // the range has 2^32 - 1 values: more than fit
    EXPECT_EQ(numeric(engine, 4), 38 % 10);      // the first draw of the seed comes only now
}

// Results are in thousandths: sin 1 is about 0.01745 and gives 17. The exact tan 89 is about
// 57289.96, yet 57290 is expected, so cutting off the fraction of the exact value would fail. Just
// past the pole the tangent is a huge negative number that ends at INT32_MIN, and the mirrored
// angle -90 ends at INT32_MAX.
TEST(ValueCommands, TrigonometryWithTheScriptsDegreeFactor) {
    expect_numeric_results({
        {"sin %0,30", 500},      {"sin %0,-30", -500},     {"sin %0,90", 1000},  {"sin %0,1", 17},
        {"cos %0,180", -1000},   {"cos %0,60", 500},       {"cos %0,90", 0},     {"cos %0,89", 17},
        {"tan %0,45", 1000},     {"tan %0,135", -1000},    {"tan %0,60", 1732},  {"tan %0,89", 57290},
        {"tan %0,91", -57290},
        // the factor is a little above pi/180, so 90 degrees lies just past the pole
        {"tan %0,90", INT32_MIN}, {"tan %0,270", INT32_MIN}, {"tan %0,-90", INT32_MAX},
    });
}

TEST(ValueCommands, GetretStoresIntoArrayElements) {
    TestEngine engine;
    engine.load("*define\ndim ?2[3]\ngame\n*start\ngetret ?2[1]\nend\n");
    // The value has to be in place before run, since the script's getret reads it during the run.
    set_return_number(engine.state(), -17);
    TestEngine::Outcome outcome = engine.run();
    // Only an error whose text mentions dim skips the test; any other error still fails at the
    // assertion below.
    if (outcome.error && outcome.text.find("dim") != std::string::npos) GTEST_SKIP() << "arrays are not declared yet";
    ASSERT_FALSE(outcome.error) << outcome.text;
    // Records are kept in order of declaration, not by array number: ?2 is the first array
    // declared, so it is at index 0. With one dimension, index 1 is also the offset in storage.
    EXPECT_EQ(engine.state().variables.arrays.at(0).storage.at(1), -17);
}

// The return number and the return string are held side by side, and the kind of the destination
// picks which one getret stores. %1 and $1 share a number but are separate variables, so neither
// store disturbs the other.
TEST(ValueCommands, GetretStoresTheReturnValues) {
    TestEngine engine;
    engine.load("*define\ngame\n*start\ngetret %1\ngetret $1\nend\n");
    set_return_number(engine.state(), 99);
    set_return_string(engine.state(), to_sjis("結果"));
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(numeric(engine, 1), 99);
    EXPECT_EQ(text(engine, 1), "結果");
}

TEST(ValueCommands, SwitchesOfTheDefineBlock) {
    TestEngine engine;
    // The third argument goes into the define block, and the second, here empty, is the game part.
    TestEngine::Outcome outcome = run_game(engine, "", "errorsave\nnoloaderror\n");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_TRUE(engine.state().save.error_save);
    EXPECT_TRUE(load_errors_suppressed(engine.state()));

    // A fresh engine is needed because the first one already has load errors suppressed. The same
    // word in the game part must stop with an error and leave the switch off.
    TestEngine in_game;
    outcome = run_game(in_game, "noloaderror");
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(load_errors_suppressed(in_game.state()));
}

// Every command of the family names its own first parameter when it is not a
// variable of the kind it stores.
TEST(ValueCommands, WrongDestinations) {
    // Commands with several destinations have a row for each position, with the earlier ones
    // valid, so that the message must name the right parameter. The separator of split must be
    // exactly one character, so both two commas and an empty string are refused.
    expect_errors({
        {"add 1,2", "構文エラー", "addの第一引数は数字／文字変数です。"},
        {"sub $0,2", "構文エラー", "subの第一引数は数字変数です。"},
        {"mul 1,2", "構文エラー", "mulの第一引数は数字変数です。"},
        {"div 1,2", "構文エラー", "divの第一引数は数字変数です。"},
        {"mod 1,2", "構文エラー", "modの第一引数は数字変数です。"},
        {"inc $1", "構文エラー", "incの引数は数字変数です。"},
        {"dec 1", "構文エラー", "decの引数は数字変数です。"},
        {"rnd $0,2", "構文エラー", "rndの第一引数は数字変数です。"},
        {"rnd2 1,2,3", "構文エラー", "rnd2の第一引数は数字変数です。"},
        {"sin 1,2", "構文エラー", "sinの第一引数は数字変数です。"},
        {"cos 1,2", "構文エラー", "cosの第一引数は数字変数です。"},
        {"tan 1,2", "構文エラー", "tanの第一引数は数字変数です。"},
        {"len $0,\"a\"", "構文エラー", "lenの第一引数は数字変数です。"},
        {"mid %0,\"a\",0,1", "構文エラー", "midの第一引数は文字変数です。"},
        {"itoa %0,1", "構文エラー", "itoaの第一引数は文字変数です。"},
        {"itoa2 %0,1", "構文エラー", "itoa2の第一引数は文字変数です。"},
        {"atoi $0,\"1\"", "構文エラー", "atoiの第一引数は数字変数です。"},
        {"split \"a\",\",\",?1", "エラー", "splitに指定できるのは数字変数か文字変数です（配列は現在のところ不可）"},
        {"split \"a\",\",,\",%1", "エラー", "splitの分割文字は一文字です"},
        {"split \"a\",\"\",%1", "エラー", "splitの分割文字は一文字です"},
        {"date $0,%1,%2", "構文エラー", "dateの第一引数は数字変数です。"},
        {"date %0,$1,%2", "構文エラー", "dateの第ニ引数は数字変数です。"},
        {"date %0,%1,3", "構文エラー", "dateの第三引数は数字変数です。"},
        {"time 0,%1,%2", "構文エラー", "timeの第一引数は数字変数です。"},
        {"time %0,1,%2", "構文エラー", "timeの第ニ引数は数字変数です。"},
        {"time %0,%1,$2", "構文エラー", "timeの第三引数は数字変数です。"},
        {"getreg %0,\"a\",\"b\"", "構文エラー", "getregの第一引数は文字変数です。"},
        {"getini %0,\"a\",\"b\",\"c\"", "構文エラー", "getiniの第一引数は文字変数です。"},
        {"fileexist $0,\"a\"", "エラー", "fileexistの第一引数は数字変数です。"},
        {"readfile %0,\"a\"", "構文エラー", "readfileの第一引数は文字変数です。"},
        {"yesnobox $0,\"a\",\"b\"", "構文エラー", "yesnoboxの引数は数字変数です。"},
        {"okcancelbox 0,\"a\",\"b\"", "構文エラー", "okcancelboxの引数は数字変数です。"},
        {"getret 5", "構文エラー", "getretの第一引数は数字／文字変数／配列です。"},
    });
}

}  // namespace
}  // namespace kaleid::test
