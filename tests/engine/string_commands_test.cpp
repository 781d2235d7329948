// String commands on Shift_JIS bytes: lengths and cuts in bytes, full-width
// digits, decimal values, and split keeping two-byte characters whole.
#include <gtest/gtest.h>

#include "support/game_script.h"

namespace kaleid::test {
namespace {

TEST(StringCommands, MidItoaItoa2) {
    expect_string_results({
        {"mid $0,\"abcdef\",2,3", "cde"},
        {"mid $0,\"abcdef\",4,10", "ef"},
        {"mid $0,\"abcdef\",0,6", "abcdef"},
        {"mid $0,\"abc\",5,1", ""},
        {"mid $0,\"abc\",3,1", ""},
        {"mid $0,\"abc\",1,0", ""},
        {"mid $0,\"abc\",1,-2", ""},
        {"mid $0,\"abcdef\",-2,3", "abc"},  // a start before the string counts from its first byte
        {"mid $0,\"あいう\",2,4", "いう"},
        {"itoa $0,0", "0"},
        {"itoa $0,-120", "-120"},
        {"itoa $0,2147483647", "2147483647"},
        {"itoa2 $0,-120", "－１２０"},
        {"itoa2 $0,7", "７"},
        {"mov $1,\"xyz\":mid $0,$1,1,1", "y"},
    });
}

TEST(StringCommands, MidCutsATwoByteCharacterInHalf) {
    TestEngine engine;
    ASSERT_FALSE(run_game(engine, "mid $0,\"あい\",1,2").error);
    // あ is 82 A0, い is 82 A2: from byte 1 two bytes are A0 82.
    EXPECT_EQ(engine.state().variables.strings[0], std::string("\xA0\x82"));
}

TEST(StringCommands, LenAndAtoi) {
    expect_numeric_results({
        {"len %0,\"あa\"", 3},
        {"len %0,\"\"", 0},
        {"mov $1,\"ＡＢＣ\":len %0,$1", 6},
        {"atoi %0,\"42\"", 42},
        {"atoi %0,\"  -17xyz\"", -17},
        {"atoi %0,\"+8\"", 8},
        {"atoi %0,\"abc\"", 0},
        {"atoi %0,\"\"", 0},
        {"atoi %0,\"4294967297\"", 1},
        {"atoi %0,\"2147483648\"", INT32_MIN},
        {"atoi %0,\"１２\"", 0},
    });
}

TEST(StringCommands, SplitFillsReceiversInOrder) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, "mov $4,\"old\"\nsplit \"a,b,,d\",\",\",$0,$1,%2,$3,$4");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(text(engine, 0), "a");
    EXPECT_EQ(text(engine, 1), "b");
    EXPECT_EQ(numeric(engine, 2), 0);
    EXPECT_EQ(text(engine, 3), "d");
    EXPECT_EQ(text(engine, 4), "");
}

TEST(StringCommands, SplitNumbersAndTwoByteCharacters) {
    TestEngine engine;
    // ソ is 83 5C: its second byte is the separator '\' and must not split it.
    TestEngine::Outcome outcome =
        run_game(engine, "split \"12\\ソ\\-3x\",\"\\\",%0,$1,%2\nsplit \"表,示\",\",\",$3 , $4");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(numeric(engine, 0), 12);
    EXPECT_EQ(text(engine, 1), "ソ");
    EXPECT_EQ(numeric(engine, 2), -3);
    EXPECT_EQ(text(engine, 3), "表");
    EXPECT_EQ(text(engine, 4), "示");
}

}  // namespace
}  // namespace kaleid::test
