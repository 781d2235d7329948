// Variables, arrays, aliases and limits, through the commands that set them.
#include "engine/variables.h"

#include <gtest/gtest.h>

#include "engine/engine_cases.h"
#include "shell/engine_state.h"

namespace kaleid::test {
namespace {

// run_game takes the game part first and the define block second. Clamping covers every limited
// variable, not just the destination: cmp leaves -1 in %6, mov %1,%6 still reads it, and by the
// time of mov %3,%6 it has become 0 although nothing assigned %6 in between.
TEST(Limits, ClampAfterClampingCommandsOnly) {
    auto run = run_game(
        "mov %5,20\nmov %7,-3\ncmp %6,\"a\",\"b\"\nmov %1,%6\nmov %2,0\nmov %3,%6\nmov %9,3\n",
        "intlimit 5,0,10\nintlimit 6,0,10\nintlimit 7,0,10\nintlimit 9,10,0\n");
    EXPECT_EQ(run->num(5), 10);
    EXPECT_EQ(run->num(7), 0);
    EXPECT_EQ(run->num(1), -1);  // cmp does not clamp …
    EXPECT_EQ(run->num(3), 0);   // … the next clamping command does
    // The upper limit is applied first and the lower one after it: 3 is cut to 0, then raised to
    // 10. The other order would give 0.
    EXPECT_EQ(run->num(9), 10);  // a lower limit above the upper one wins
}

// A second intlimit for the same variable replaces the first. Taken as a real bound, -1 would cut
// 20 down and the lower limit would then make it 0.
TEST(Limits, UpperLimitOfMinusOneMeansNone) {
    auto run = run_game("mov %5,20\n", "intlimit 5,0,10\nintlimit 5,0,-1\n");
    EXPECT_EQ(run->num(5), 20);
}

// run_script takes the define block first and the game part second, the reverse of run_game. 4096
// is one past the last variable.
TEST(Limits, IntlimitTakesAVariableNumberAndChecksIt) {
    auto run = run_script("intlimit 4096,0,1\n", "end\n");
    EXPECT_EQ(run->message(), "変数番号4096は範囲外です（0～4095）。");
}

// %%0 writes to the variable whose number is in %0. The first mov put 1+2*3 = 7 there, so the 5
// lands in %7, and the order of the statements matters.
TEST(Mov, NumbersStringsAndCopies) {
    auto run = run_game("mov %0,1+2*3\nmov $0,\"abc\"\nmov $1,$0\nmov %%0,5\nmov %4095,1\n");
    expect_numbers(*run, {{0, 7}, {7, 5}, {4095, 1}});
    EXPECT_EQ(run->str(1), "abc");
}

TEST(Mov, MultiValueForms) {
    auto run =
        run_game("mov4 %10,1,2,3,4\nmov10 %20,1,2,3,4,5,6,7,8,9,10\nmov3 %30 , %10+1 , 0 , -1\n");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run->num(10 + i), i + 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(run->num(20 + i), i + 1);
    // %10 holds 1 from the mov4 above, so %10+1 gives 2; the blanks around the commas are ignored.
    EXPECT_EQ(run->num(30), 2);
    EXPECT_EQ(run->num(32), -1);
}

TEST(Mov, Errors) {
    struct Case {
        const char* game;
        const char* message;
    };
    // mov5 from %4093 would reach %4097, and the message names the first number outside the range,
    // 4096. Plain mov accepts a string variable, but the counted forms take numeric ones only.
    for (const Case& c : {Case{"mov 1,2\n", "movの第一引数は数字／文字変数／配列です。"},
                          Case{"mov3 $0,1,2,3\n", "mov3の第一引数は数字変数です。"},
                          Case{"mov10 0,1\n", "mov10の第一引数は数字変数です。"},
                          Case{"mov %4096,1\n", "変数番号4096は範囲外です（0～4095）。"},
                          Case{"mov $-1,\"a\"\n", "変数番号-1は範囲外です（0～4095）。"},
                          Case{"mov5 %4093,1,2,3,4,5\n", "変数番号4096は範囲外です（0～4095）。"},
                          Case{"mov %0 1\n", "コンマが必要なところにコンマが有りません。"}}) {
        auto run = run_script("", c.game);
        EXPECT_TRUE(run->outcome.error) << c.game;
        EXPECT_EQ(run->message(), c.message) << c.game;
    }
}

// A declared size is the highest index, so [2][4] holds 3 * 5 = 15 elements. The last index runs
// fastest: [1][2] is at 1*5+2 = 7 and [2][4] at 2*5+4 = 14.
TEST(Arrays, DeclareStoreAndRead) {
    auto run = run_game(
        "mov ?3[1][2],7\nmov %0,?3[1][2]\nmov %1,1\nmov ?3[%1+1][2*2],9\nmov %2,?3[2][4]+?3[1][2]\n"
        "movl ?4[1],1,2,3,4,5\nmov %3,?4[1][4]\n?3[1][2]と%0\n",
        "dim ?3[2][4]\ndim ?4 [1][4]\n");
    const ArrayRecord& a = run->state().variables.arrays[0];
    EXPECT_EQ(a.element_count, 15);
    EXPECT_EQ(a.storage[7], 7);
    EXPECT_EQ(a.storage[14], 9);
    expect_numbers(*run, {{0, 7}, {2, 16}, {3, 5}});
    const ArrayRecord& b = run->state().variables.arrays[1];
    // movl leaves out the last index and fills that whole row: ?4[1] starts at 1*5 = 5 and takes
    // five values.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.storage[5 + i], i + 1);
    EXPECT_EQ(shown_text(*run), "７と７");
}

// An array without dimensions has one element, reached without an index. A highest index of -1
// gives -1+1 = 0 elements, which is still a valid declaration.
TEST(Arrays, ZeroDimensionsAndZeroSizeAreDeclarable) {
    auto run = run_game("mov ?1,4\nmov %0,?1\n", "dim ?1\ndim ?2[-1]\n");
    EXPECT_EQ(run->num(0), 4);
    EXPECT_EQ(run->state().variables.arrays[1].element_count, 0);
}

TEST(Arrays, ReferenceErrors) {
    const char* bad = "配列の添字指定が間違っています。";
    struct Case {
        const char* game;
        const char* message;
    };
    // An index above the maximum is reported with its dimension, counted from 1, while a negative
    // one gets the general message. movl needs exactly one index fewer than declared and a value
    // for each of the row's five elements, so four values end in a missing comma.
    for (const Case& c :
         {Case{"mov %0,?3[2][5]\n",
               "配列の添字が宣言された範囲を超えています（第2次元 最大値4 指定値5）"},
          Case{"mov ?3[3][0],1\n",
               "配列の添字が宣言された範囲を超えています（第1次元 最大値2 指定値3）"},
          Case{"mov %0,?3[1]\n", bad}, Case{"mov %0,?3[1][1][1]\n", bad},
          Case{"mov %0,?9[0]\n", bad}, Case{"mov %0,?3[-1][0]\n", bad},
          Case{"mov ?3[0][-7],1\n", bad},
          Case{"mov %0,?3[1 [2]\n", "配列変数指定が間違っています。"},
          Case{"movl ?3[1][1],1\n", bad}, Case{"movl %0,1\n", "movlの第一引数は?数字です。"},
          Case{"movl ?3[1],1,2,3,4\n", "コンマが必要なところにコンマが有りません。"},
          Case{"mov %0,?3[0] [0]\n", bad}}) {
        auto run = run_script("dim ?3[2][4]\n", c.game);
        EXPECT_TRUE(run->outcome.error) << c.game;
        EXPECT_EQ(run->message(), c.message) << c.game;
    }
}

TEST(Arrays, DeclarationErrors) {
    struct Case {
        const char* define;
        const char* message;
    };
    // The cases keep only a pointer into this string, so it must outlive the loop. Its 21
    // dimensions make 2^21 elements, below the size limit, so only the dimension count can refuse
    // it.
    std::string dims21 = "dim ?1";
    for (int i = 0; i < 21; ++i) dims21 += "[1]";
    dims21 += "\n";
    // Every dimension needs its own check: [3][-5][-5] gives 4 * -4 * -4 = 64, a harmless-looking
    // product. 65536 * 65536 wraps to 0 in 32 bits, and 2^93 exceeds 64 bits as well. The limit is
    // on the total: one array of 10000000 fits, two do not.
    for (const Case& c :
         {Case{"dim ?1[2]\ndim ?1[3]\n", "配列変数の二重宣言です。"},
          Case{"dim %1[2]\n", "Dim文の第一引数は~数字です。"},
          Case{"dim ?1[-2]\n", "配列の大きさが間違っています（第1次元 最大値-2）"},
          Case{"dim ?1[3][-5][-5]\n", "配列の大きさが間違っています（第2次元 最大値-5）"},
          Case{"dim ?1[65535][65535]\n", "配列が大きすぎます（全配列の要素数は最大16777216）。"},
          Case{"dim ?1[2147483647][2147483647][2147483647]\n",
               "配列が大きすぎます（全配列の要素数は最大16777216）。"},
          Case{"dim ?1[9999999]\ndim ?2[9999999]\n",
               "配列が大きすぎます（全配列の要素数は最大16777216）。"},
          Case{dims21.c_str(), "配列の次元が多すぎます（最大20）。"}}) {
        auto run = run_script(c.define, "end\n");
        EXPECT_TRUE(run->outcome.error) << c.define;
        EXPECT_EQ(run->message(), c.message) << c.define;
    }
}

// Each [1] doubles the count, giving 2^20 = 1048576 elements. The reference uses the highest index
// throughout and so reaches the last element.
TEST(Arrays, TwentyDimensionsAreAllowed) {
    std::string dims = "dim ?1", ref = "?1";
    for (int i = 0; i < 20; ++i) {
        dims += "[1]";
        ref += "[1]";
    }
    auto run = run_game("mov " + ref + ",3\nmov %0," + ref + "\n", dims + "\n");
    EXPECT_EQ(run->num(0), 3);
    EXPECT_EQ(run->state().variables.arrays[0].element_count, 1 << 20);
}

// A numeric alias can stand for a plain number or, after % or $, for a variable's number: five*2
// is 10, while %five is %5 and $name is $7.
TEST(Aliases, NumericAndStringAliasesName) {
    auto run = run_game("mov %five,1\nmov $name,who\nmov %0,five*2\nmov $1,who\n",
                        "numalias five,5\nnumalias name,7\nstralias who,\"誰\"\n");
    EXPECT_EQ(run->num(5), 1);
    EXPECT_EQ(run->str(7), "誰");
    EXPECT_EQ(run->num(0), 10);
    EXPECT_EQ(run->str(1), "誰");
}

// b uses a, which an earlier line has already defined: 2*3+1 = 7.
TEST(Aliases, AliasValuesAreExpressions) {
    auto run = run_game("mov %0,b\n", "numalias a,2\nnumalias b,a*3+1\n");
    EXPECT_EQ(run->num(0), 7);
}

TEST(Aliases, Errors) {
    struct Case {
        const char* define;
        const char* message;
    };
    // Alias names ignore case, so FIVE collides with five.
    for (const Case& c :
         {Case{"numalias five,5\nnumalias FIVE,6\n", "数字エイリアスfiveが二重定義されています。"},
          Case{"stralias s,\"a\"\nstralias s,\"b\"\n", "文字列エイリアスsが二重定義されています。"},
          Case{"numalias five 5\n", "コンマが必要なところにコンマが有りません。"}}) {
        auto run = run_script(c.define, "end\n");
        EXPECT_EQ(run->message(), c.message) << c.define;
    }
}

// The last of 10000 rows must still be found, and one row more is refused. Each table has its own
// message.
TEST(Aliases, TablesHoldTenThousandRows) {
    std::string numeric, strings;
    for (int i = 0; i < 10000; ++i) {
        numeric += "numalias n" + std::to_string(i) + "," + std::to_string(i) + "\n";
        strings += "stralias s" + std::to_string(i) + ",\"x\"\n";
    }
    auto ok = run_game("mov %0,n9999\n", numeric);
    EXPECT_EQ(ok->num(0), 9999);
    auto too_many = run_script(numeric + "numalias extra,1\n", "end\n");
    EXPECT_EQ(too_many->message(), "数字エイリアスが多すぎます。");
    auto too_many_strings = run_script(strings + "stralias extra,\"y\"\n", "end\n");
    EXPECT_EQ(too_many_strings->message(), "文字列エイリアスが多すぎます。");
}

TEST(Startup, ClearsOnlyVariablesBelowTheGlobalRange) {
    auto run = std::make_unique<ScriptRun>();
    // Loading and running are separate here because the values have to be planted between them: it
    // is run that clears the variables. The ;value10 line starts the global range at 10, so 9 and
    // 10 test both sides of the boundary.
    run->engine->load(";value10\n*define\ngame\n*start\nend\n");
    run->state().variables.numeric[9] = 1;
    run->state().variables.numeric[10] = 2;
    run->state().variables.strings[9] = "a";
    run->state().variables.strings[10] = "b";
    run->outcome = run->engine->run();
    EXPECT_EQ(run->num(9), 0);
    EXPECT_EQ(run->num(10), 2);
    EXPECT_EQ(run->str(9), "");
    EXPECT_EQ(run->str(10), "b");
}

TEST(Phases, DeclarationsBelongToTheDefineBlock) {
    for (const char* game :
         {"dim ?1[1]\n", "numalias a,1\n", "stralias a,\"b\"\n", "intlimit 1,0,1\n"}) {
        auto run = run_script("", game);
        // rfind with position 0 can match only at the start, so this checks how the message begins
        // and leaves the rest open.
        EXPECT_EQ(run->message().rfind("不正な命令", 0), 0u) << game;
    }
}

}  // namespace
}  // namespace kaleid::test
