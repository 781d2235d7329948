// The parameter readers at a place of a loaded script: what each consumes,
// what it returns, its limits and messages, and the trace lines.
#include "engine/readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/engine_cases.h"
#include "engine/labels.h"
#include "engine/trace.h"
#include "engine/variables.h"
#include "shell/engine_state.h"

namespace kaleid::test {
namespace {

// An engine whose script is `text` on a line of its own, ScriptPos at its start.
struct At {
    TestEngine engine;
    explicit At(const std::string& text) {
        engine.load("*define\n" + text + "\n");
        engine.seek(text);
    }
    EngineState& state() { return engine.state(); }
    // What follows ScriptPos up to the end of the line.
    std::string rest() {
        // The newline that the constructor appends is what strchr finds; the result is undefined
        // if no newline follows ScriptPos.
        const char* b = state().script.buffer.data() + state().script_pos;
        return to_utf8(std::string(b, std::strchr(b, '\n') - b));
    }
};

TEST(ReadToken, LowerCasesAndStopsAtTheFirstByteThatIsNoName) {
    struct Case {
        const char* text;
        const char* token;
        const char* rest;
    };
    // Blanks on both sides of a token are consumed: "  MoV  %0" leaves "%0". Where no name starts,
    // as at a digit or a quote, the token is empty and nothing is consumed.
    for (const Case& c :
         {Case{"Abc_9x", "abc_9x", ""}, Case{"9abc", "", "9abc"}, Case{"  MoV  %0", "mov", "%0"},
          Case{"_x1,", "_x1", ","}, Case{"\"q\"", "", "\"q\""}}) {
        At at(c.text);
        EXPECT_EQ(read_token(at.state()), c.token) << c.text;
        EXPECT_EQ(at.rest(), c.rest) << c.text;
    }
}

// The error text quotes the first 255 bytes, one more than the limit, and not the whole run of
// 300.
TEST(ReadToken, LongestTokenIs254Bytes) {
    At ok(std::string(254, 'a') + " ");
    EXPECT_EQ(read_token(ok.state()).size(), 254u);
    At too_long(std::string(300, 'b'));
    ReaderError e = error_of([&] { read_token(too_long.state()); });
    EXPECT_EQ(e.title, "命令エラー");
    EXPECT_EQ(e.message, "長すぎるトークンです:" + std::string(255, 'b'));
}

TEST(ReadNumber, LiteralsSignsAndWhatIsLeft) {
    struct Case {
        const char* text;
        int32_t value;
        const char* rest;
    };
    // A sign counts only directly before a digit: "- 7" and "-%1" give 0, with the sign consumed
    // and the rest left for the next reader. Large values keep their low 32 bits: 4294967297 is
    // 2^32 + 1 and gives 1, and 2147483648 turns into the lowest negative number.
    for (const Case& c :
         {Case{"  42 ,", 42, ","}, Case{"+7", 7, ""}, Case{"-7", -7, ""}, Case{"- 7", 0, "7"},
          Case{"-%1", 0, "%1"}, Case{"4294967297", 1, ""}, Case{"2147483648", -2147483648, ""},
          Case{"999999999999999999", -1486618625, ""}, Case{"12abc", 12, "abc"}}) {
        At at(c.text);
        EXPECT_EQ(read_number(at.state()), c.value) << c.text;
        EXPECT_EQ(at.rest(), c.rest) << c.text;
    }
}

// The limit is on digits and not on the value: eighteen nines still pass in the table above, while
// this number is refused although it would fit in 64 bits.
TEST(ReadNumber, NineteenDigitsAreTooMany) {
    At at("1234567890123456789");
    ReaderError e = error_of([&] { read_number(at.state()); });
    EXPECT_EQ(e.title, "構文エラー");
    EXPECT_EQ(e.message, "数字が長すぎます。:1234567890123456789");
}

// %%3 resolves from the inside out: %3 holds 10, and %10 holds 99. The alias read also consumes
// the blank behind the name, which leaves just "x".
TEST(ReadNumber, VariablesIndirectionAndAliases) {
    At at("%%3 , five x");
    at.state().variables.numeric[3] = 10;
    at.state().variables.numeric[10] = 99;
    define_numeric_alias(at.state(), "five", 5);
    EXPECT_EQ(read_number(at.state()), 99);
    expect_comma(at.state());
    EXPECT_EQ(read_number(at.state()), 5);
    EXPECT_EQ(at.rest(), "x");
}

// Variable 0 holds 0 in a fresh engine, so each of the 100000 steps reads %0 again and the result
// is 0. A reader that called itself once per percent sign would need as many stack frames.
TEST(ReadNumber, LongIndirectionChainCostsNoStack) {
    At at(std::string(100000, '%') + "0");
    EXPECT_EQ(read_number(at.state()), 0);
}

TEST(ReadNumber, Errors) {
    struct Case {
        const char* text;
        const char* title;
        const char* message;
    };
    // An unknown name and a bare comma give the same message. For variables, 4096 is the first
    // number past the end, and the sign in %-1 is read as part of the number, so the message can
    // show -1.
    for (const Case& c : {Case{"nosuch", "構文エラー", "数字がくるべきところに数字がありません。"},
                          Case{",", "構文エラー", "数字がくるべきところに数字がありません。"},
                          Case{"%4096", "エラー", "変数番号4096は範囲外です（0～4095）。"},
                          Case{"%-1", "エラー", "変数番号-1は範囲外です（0～4095）。"}}) {
        At at(c.text);
        ReaderError e = error_of([&] { read_number(at.state()); });
        EXPECT_EQ(e.title, c.title) << c.text;
        EXPECT_EQ(e.message, c.message) << c.text;
    }
}

TEST(ReadString, QuotedVariablesAndAliases) {
    // In $%1 the number of the string variable is itself read from a numeric variable: %1 holds 7,
    // so string 7 is returned. An empty pair of quotes is a valid string and no error.
    At at(R"("abc" , $%1,$2 , title ,"")");
    at.state().variables.numeric[1] = 7;
    at.state().variables.strings[7] = to_sjis("七");
    at.state().variables.strings[2] = "two";
    define_string_alias(at.state(), "title", to_sjis("題"));
    EXPECT_EQ(read_string(at.state()), "abc");
    EXPECT_EQ(at.rest(), R"(, $%1,$2 , title ,"")");
    expect_comma(at.state());
    EXPECT_EQ(to_utf8(read_string(at.state())), "七");
    expect_comma(at.state());
    EXPECT_EQ(read_string(at.state()), "two");
    expect_comma(at.state());
    EXPECT_EQ(to_utf8(read_string(at.state())), "題");
    expect_comma(at.state());
    EXPECT_EQ(read_string(at.state()), "");
}

TEST(ReadString, QuotedBytesAreCopiedUnchanged) {
    // "表" is 0x95 0x5C: its second byte is a backslash and stays one.
    At at("\"表\\n\"");
    // The script holds a backslash and an n here, two bytes, and both come back: quoted strings
    // have no escapes.
    EXPECT_EQ(read_string(at.state()), to_sjis("表\\n"));
}

// The message repeats the text without its opening quote and stops at 511 bytes, the first length
// that is too long.
TEST(ReadString, LongestQuotedStringIs510Bytes) {
    At ok("\"" + std::string(510, 'a') + "\"");
    EXPECT_EQ(read_string(ok.state()).size(), 510u);
    At too_long("\"" + std::string(600, 'a') + "\"");
    ReaderError e = error_of([&] { read_string(too_long.state()); });
    EXPECT_EQ(e.title, "構文エラー");
    EXPECT_EQ(e.message, "文字列が長すぎます。:" + std::string(511, 'a'));
}

// Unlike an overlong quoted string, an overlong variable raises no error: of its 700 bytes, 511
// are returned.
TEST(ReadString, LongVariableIsCutToTheParameterBuffer) {
    At at("$0");
    at.state().variables.strings[0] = std::string(700, 'x');
    EXPECT_EQ(read_string(at.state()).size(), 511u);
}

TEST(ReadString, FileAndLabelStringsChooseByTheLogs) {
    {
        // The raw string needs the delimiter x, because the script text itself contains a
        // parenthesis followed by a quote. Both logs are empty here, so the second string of each
        // pair is chosen.
        At at(R"x([*intro]"A""B" , ("bg\a.bmp")"seen""new")x");
        EXPECT_EQ(read_string(at.state()), "B");
        expect_comma(at.state());
        EXPECT_EQ(read_string(at.state()), "new");
    }
    {
        // With both names logged, the first string of each pair is chosen. The file name matches
        // although case and slash direction differ, and the label is logged without its star. Both
        // strings are consumed whichever is chosen, so only the comma is left.
        At at(R"x([*intro]"A""B" , ( "bg/a.bmp" ) "seen" "new" ,)x");
        namelog_add(at.state().label_log, "intro");
        namelog_add(at.state().file_log, "BG\\A.BMP");
        EXPECT_EQ(read_string(at.state()), "A");
        expect_comma(at.state());
        EXPECT_EQ(read_string(at.state()), "seen");
        EXPECT_EQ(at.rest(), ",");
    }
}

TEST(ReadString, Errors) {
    struct Case {
        const char* text;
        const char* title;
        const char* message;
    };
    const char* form = "ファイル文字列指定は(\"ファイル名\")という形式です。";
    // The unclosed quote runs into the newline that At puts after the text. The two cases with the
    // file form message lack the closing parenthesis and the closing bracket.
    for (const Case& c :
         {Case{"mystr", "構文エラー", "文字列が来るべきところに文字列がありません。"},
          Case{"123", "構文エラー", "文字列が来るべきところに文字列がありません。"},
          Case{"\"abc", "構文エラー", "文字列中に改行が有ります。"},
          Case{"(\"a\"\"b\"\"c\"", "エラー", form}, Case{"[*a\"b\"\"c\"", "エラー", form},
          Case{"$4096", "エラー", "変数番号4096は範囲外です（0～4095）。"}}) {
        At at(c.text);
        ReaderError e = error_of([&] { read_string(at.state()); });
        EXPECT_EQ(e.title, c.title) << c.text;
        EXPECT_EQ(e.message, c.message) << c.text;
    }
}

TEST(ReadString, DeeplyNestedFileStringsEndInAnError) {
    At at(std::string(5000, '(') + "\"a\"");
    ReaderError e = error_of([&] { read_string(at.state()); });
    EXPECT_EQ(e.message, "入れ子が深すぎます。");
    // The depth counter has to be back at 0 even though the reader left by an error, or the next
    // read would start with a depth already used up.
    EXPECT_EQ(at.state().readers.nesting, 0);
}

TEST(ReadColor, SixHexDigits) {
    At at("75fe1b");
    int32_t value = read_color(at.state());
    // The first two digits are the highest byte: 75, fe and 1b are 117, 254 and 27.
    EXPECT_EQ(value / 65536, 117);
    EXPECT_EQ(value % 65536 / 256, 254);
    EXPECT_EQ(value % 256, 27);
    EXPECT_EQ(at.rest(), "75fe1b");  // the caller steps over the seven bytes
    At upper("ABCDEF");
    EXPECT_EQ(read_color(upper.state()), 0xABCDEF);
    // One letter past f, one digit too few, and six characters of which only five are digits.
    for (const char* bad : {"75fe1g", "75fe1", "#75fe1"}) {
        At at_bad(bad);
        ReaderError e = error_of([&] { read_color(at_bad.state()); });
        EXPECT_EQ(e.message,
                  "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。")
            << bad;
    }
}

TEST(ExpectComma, BlanksCommaBlanks) {
    At at(" \t, \t5");
    expect_comma(at.state());
    EXPECT_EQ(at.rest(), "5");
    At missing(" 5");
    ReaderError e = error_of([&] { expect_comma(missing.state()); });
    EXPECT_EQ(e.title, "構文エラー");
    EXPECT_EQ(e.message, "コンマが必要なところにコンマが有りません。");
    // A newline is no blank, so a comma on the next line is not found.
    At newline("\n,");
    EXPECT_TRUE(error_of([&] { expect_comma(newline.state()); }).thrown);
}

TEST(Trace, VariableAccessesAreWrittenWhileTracing) {
    At at("%5,$1,five,?3[1]");
    std::string path = at.engine.dir().file("trace.txt");
    ASSERT_TRUE(open_trace(at.state(), path.c_str()));
    at.state().variables.numeric[5] = 10;
    at.state().variables.strings[1] = "abc";
    define_numeric_alias(at.state(), "five", 5);
    ArrayElement declaration;
    // The array is number 3 in the script, but as the first one declared it sits in arrays[0].
    // Element 1 of its single dimension is storage[1], which is where the 7 goes for ?3[1].
    declaration.array = 3;
    declaration.indices.values[0] = 2;
    declaration.indices.count = 1;
    declare_array(at.state(), declaration);
    at.state().variables.arrays[0].storage[1] = 7;
    read_number(at.state());
    expect_comma(at.state());
    read_string(at.state());
    expect_comma(at.state());
    read_number(at.state());
    expect_comma(at.state());
    read_number(at.state());
    // The trace has to be closed before the file is read back, so that no line is still waiting in
    // a buffer.
    close_trace(at.state());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "数字変数%5へアクセス：値10\n文字列変数$"
              "1へアクセス：値\"abc\"\nエイリアスfiveへアクセス：値5\n"
              "配列変数?3へアクセス：値7\n");
}

}  // namespace
}  // namespace kaleid::test
