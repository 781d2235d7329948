// The interpreter loop: phases, text-line assembly, user subroutines, the
// pretext call, and the error report's location and context.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/interpreter.h"
#include "engine/read_flags.h"
#include "engine/script.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// An error report starts with its message, followed by a blank line, the location and the context.
// Without a blank line find gives npos and the whole text is returned.
std::string first_paragraph(const std::string& text) { return text.substr(0, text.find("\n\n")); }

// The transcript is kept in the script's Shift_JIS, so it is converted to UTF-8 to compare with
// the literals of this source.
std::vector<std::string> shown_text(TestEngine& engine) {
    std::vector<std::string> out;
    for (const std::string& s : engine.state().text_output.transcript) out.push_back(to_utf8(s));
    return out;
}

TEST(Interpreter, RunsDefineThenGameAndShowsText) {
    TestEngine engine;
    // Variables inside a text line are replaced by their values, and numbers come out in
    // full-width digits, sign included.
    engine.load("*define\nmov %1,3\ngame\n*start\nmov $2,\"花子\"\n$2は%1個、\n残り%300個。\nend\n");
    engine.state().variables.numeric[300] = -12;  // global: start-up keeps it
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    ASSERT_EQ(outcome.stop, StopReason::End);
    // reset_game clears the non-global variables before *start.
    EXPECT_EQ(shown_text(engine), (std::vector<std::string>{"花子は０個、", "残り－１２個。"}));
}

TEST(Interpreter, FullWidthNumbers) {
    EXPECT_EQ(to_utf8(fullwidth_number(-12)), "－１２");
    EXPECT_EQ(to_utf8(fullwidth_number(0)), "０");
    // INT32_MIN has no positive counterpart in int32_t, so a conversion that first negates the
    // number would overflow here.
    EXPECT_EQ(to_utf8(fullwidth_number(INT32_MIN)), "－２１４７４８３６４８");
    EXPECT_EQ(to_utf8(fullwidth_number(2026)), "２０２６");
}

TEST(Interpreter, TextCommandsAfterBangStayIntact) {
    TestEngine engine;
    // %1 and %2 belong to the `!w` and `!s` commands here. They stay as written, while a variable
    // in ordinary text is replaced by its value.
    engine.load("*define\ngame\n*start\n!w%1あ\n!s%2\nend\n");
    ASSERT_FALSE(engine.run().error);
    EXPECT_EQ(shown_text(engine), (std::vector<std::string>{"!w%1あ", "!s%2"}));
}

TEST(Interpreter, StatementSeparatorsAndComments) {
    TestEngine engine;
    // Both `:` and `~` separate statements, but `;` starts a comment up to the end of the line, so
    // %4 is never set. The line with two labels must log both of them.
    engine.load("*define\ngame\n*start\nmov %1,1:mov %2,2 ~ mov %3,3 ; mov %4,4\n*a *b\nend\n");
    ASSERT_FALSE(engine.run().error);
    EXPECT_EQ(engine.state().variables.numeric[1], 1);
    EXPECT_EQ(engine.state().variables.numeric[3], 3);
    EXPECT_EQ(engine.state().variables.numeric[4], 0);
    EXPECT_TRUE(namelog_contains(engine.state().label_log, "a"));
    EXPECT_TRUE(namelog_contains(engine.state().label_log, "b"));
}

struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only, as GoogleTest requires.
    std::string name;
    std::string script;
    std::string title;
    std::string message;
};

// Has no state of its own; it only ties the parameter type to the tests.
class InterpreterErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(InterpreterErrors, ReportTitleAndMessage) {
    const ErrorCase& c = GetParam();
    TestEngine engine;
    engine.load(c.script);
    TestEngine::Outcome outcome = engine.run();
    ASSERT_TRUE(outcome.error) << c.script;
    EXPECT_EQ(outcome.title, c.title);
    EXPECT_EQ(first_paragraph(outcome.text), c.message);
}

// A command used in the wrong phase is reported just like an unknown one, so these cases also fix
// which phase a command belongs to. In SubroutineOverflow, *deep calls itself before any return,
// so each call leaves one more entry on the stack until it is full.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpreterErrors,
    ::testing::Values(
        ErrorCase{"TextInDefine", "*define\nこんにちは\ngame\n", "定義ブロックエラー",
                  "*defineブロックには、表示文はおけません。"},
        ErrorCase{"EndOfScript", "*define\ngame\n*start\nmov %1,1\n", "スクリプトエラー", "ファイルの終端に達しました。"},
        ErrorCase{"NoScript", "", "ラベルエラー", "ラベル*defineは存在しません"},
        ErrorCase{"UnknownInDefine", "*define\nfoo\n", "構文エラー", "不正な命令\"foo\"です。"},
        ErrorCase{"UnknownInGame", "*define\ngame\n*start\nfoo\n", "構文エラー", "不正な命令\"foo\"です。"},
        ErrorCase{"GameCommandInDefine", "*define\nbg \"a.bmp\",1\n", "構文エラー", "不正な命令\"bg\"です。"},
        ErrorCase{"SelectInDefine", "*define\nselect\n", "構文エラー", "不正な命令\"select\"です。"},
        ErrorCase{"DefineCommandInGame", "*define\ngame\n*start\nnumalias a,1\n", "構文エラー",
                  "不正な命令\"numalias\"です。"},
        ErrorCase{"GameInGame", "*define\ngame\n*start\ngame\n", "構文エラー", "不正な命令\"game\"です。"},
        ErrorCase{"VoiceShortcutInDefine", "*define\nvabc\n", "構文エラー", "不正な命令\"vabc\"です。"},
        ErrorCase{"SubroutineOverflow", "*define\ndefsub deep\ngame\n*start\ndeep\n*deep\ndeep\n", "スタックエラー",
                  "defsub文のせいでスタックが溢れました。"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(Interpreter, DefsubShadowsBuiltinAndUnderscoreReachesIt) {
    TestEngine engine;
    // `_mov` always means the built-in. The subroutine has to use it itself, because a plain `mov`
    // inside *mov would call *mov again.
    engine.load("*define\ndefsub mov\ngame\n*start\nmov %0,1\n_mov %5,7\nend\n*mov\n_mov %6,9\nreturn\n");
    TestEngine::Outcome outcome = engine.run();
    // The user subroutine *mov runs (setting %6) and returns to its
    // parameters, which the interpreter then meets as text.
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(engine.state().variables.numeric[6], 9);
    EXPECT_EQ(engine.state().variables.numeric[5], 7);
    // The built-in never saw `mov %0,1`, so %0 keeps its start value.
    EXPECT_EQ(engine.state().variables.numeric[0], 0);
}

TEST(Interpreter, SubroutineRegisteredInDefineWorksInBothPhases) {
    TestEngine engine;
    // The same name is called once before `game` and once after *start. If either phase did not
    // know it, the run would end with the error for an unknown command.
    engine.load("*define\ndefsub setup\nsetup\ngame\n*start\nsetup\nend\n*setup\n_mov %7,1\nreturn\n");
    ASSERT_FALSE(engine.run().error);
    EXPECT_EQ(engine.state().variables.numeric[7], 1);
}

// Commands are looked up once per script position; what a position runs
// must still follow a defsub made after it first ran, and a new script.
TEST(Interpreter, RepeatedPositionFollowsLaterDefsub) {
    TestEngine engine;
    // In round one `inc %300` is the built-in and defsub follows it; in round two the same
    // position calls *inc. There getparam takes the caller's parameter, which would otherwise be
    // met as text and stop the define block. Variables 300 and 301 are used because they survive
    // the step from the define block to the game.
    engine.load("*define\nfor %1=1 to 2\ninc %300\ndefsub inc\nnext\ngame\n*start\nend\n"
                "*inc\ngetparam %9\n_inc %301\nreturn\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(engine.state().variables.numeric[300], 1);  // the built-in, before the defsub
    EXPECT_EQ(engine.state().variables.numeric[301], 1);  // the subroutine, after it
}

TEST(Interpreter, ReloadedScriptRunsItsOwnCommands) {
    TestEngine engine;
    engine.load("*define\ngame\n*start\nmov %300,7\nend\n");
    ASSERT_FALSE(engine.run().error);
    EXPECT_EQ(engine.state().variables.numeric[300], 7);
    // The same positions now hold other commands.
    engine.dir().write_script("0.txt", "*define\ngame\n*start\nsub %300,9\nend\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    // The 7 of the first run is still in the variable, and 7 - 9 gives -2. A stale `mov` at this
    // position would have given 9.
    EXPECT_EQ(engine.state().variables.numeric[300], -2);
}

TEST(Interpreter, VoiceShortcutsInGameReachTheVoicePlayer) {
    struct Case {
        std::string command, file;
    };
    // What follows the prefix is the file name: `v` and `dv` ask for a .wav, `mv` for an .mp3.
    // Even `versionstr` is taken as `v` plus "ersionstr".
    for (const Case& c : std::vector<Case>{{"vabc", "voice\\abc.wav"},
                                           {"dvabc", "voice\\abc.wav"},
                                           {"mvabc", "voice\\abc.mp3"},
                                           {"versionstr", "voice\\ersionstr.wav"}}) {
        TestEngine engine;
        engine.load("*define\ngame\n*start\n" + c.command + "\n");
        TestEngine::Outcome outcome = engine.run();
        // The voice files do not exist, so the run fails, and the error text shows which path the
        // command asked for.
        ASSERT_TRUE(outcome.error) << c.command;
        EXPECT_NE(outcome.text.find(c.file), std::string::npos) << outcome.text;
    }
}

TEST(Interpreter, ScrambledScriptWithCrLfStopsInDefine) {
    TestEngine engine;
    std::vector<uint8_t> bytes;
    for (char c : std::string("*define\r\ngame\r\n")) bytes.push_back(static_cast<uint8_t>(c));
    // The bytes are scrambled in place with the key for .zat files, so that loading the file gives
    // back the plain script.
    scramble_bytes(bytes, script_key_zat());
    engine.dir().write_bytes("kaleid.zat", std::string(bytes.begin(), bytes.end()));
    engine.load_files();
    TestEngine::Outcome outcome = engine.run();
    ASSERT_TRUE(outcome.error);
    // This is the title the error cases above expect for display text in the define block. The
    // same script with plain line feeds would go on into the game.
    EXPECT_EQ(outcome.title, "定義ブロックエラー");
}

TEST(ErrorReport, LocationAndContextInSecondFile) {
    TestEngine engine;
    // The jump into the second file puts the error behind the text of the first one, yet the line
    // number has to count from the start of 2.txt.
    engine.dir().write_script("0.txt", "*define\ngame\n*start\ngoto *two\n");
    engine.dir().write_script("2.txt", "*two\nmov %1,1\nmov %2,2 : foo\n");
    engine.load_files();
    TestEngine::Outcome outcome = engine.run();
    ASSERT_TRUE(outcome.error);
    // In the context each line break is followed by a mark: `>` for the failing line and `|` for
    // the others. The whole line is marked although only its second statement failed.
    EXPECT_EQ(outcome.text, "不正な命令\"foo\"です。\n\n2.txt line:3\n\n|*two\n|mov %1,1\n>mov %2,2 : foo");
}

TEST(ErrorReport, LocationInFirstFileAndPaddedName) {
    {
        TestEngine engine;
        engine.load("*define\nfoo\n");
        TestEngine::Outcome outcome = engine.run();
        // The context begins at the very start of the script here, with no line break before it,
        // so its first line has no mark.
        EXPECT_EQ(outcome.text, "不正な命令\"foo\"です。\n\n0.txt line:2\n*define\n>foo");
    }
    {
        TestEngine engine;
        // The report must give the name of the file that was really loaded, 00.txt, and not one
        // built from its number.
        engine.dir().write_script("00.txt", "*define\nfoo\n");
        engine.load_files();
        TestEngine::Outcome outcome = engine.run();
        EXPECT_EQ(outcome.text, "不正な命令\"foo\"です。\n\n00.txt line:2\n*define\n>foo");
    }
}

TEST(ErrorReport, LongContextIsCutAtABoundary) {
    TestEngine engine;
    std::string long_line = ";" + std::string(3000, 'a');
    std::string kana;
    // Each あ takes two bytes in Shift_JIS, so this line alone is 3000 bytes long and a cut made by
    // counting bytes could fall inside a character.
    for (int i = 0; i < 1500; ++i) kana += "あ";
    engine.load("*define\n" + long_line + "\n;" + kana + "\nfoo\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_TRUE(outcome.error);
    // Skips the seven characters of "line:4\n", so that only the context remains.
    std::string context = outcome.text.substr(outcome.text.find("line:4\n") + 7);
    // The limit counts Shift_JIS bytes, so the text is converted back first; in UTF-8 each あ would
    // count as three.
    EXPECT_LE(to_sjis(context).size(), ErrorContextLimit + 4);
    // The failing line must survive, so a long context loses its beginning and not its end.
    EXPECT_EQ(context.substr(context.size() - 5), "\n>foo");
    // Still valid Shift_JIS, so it converted without replacement characters.
    EXPECT_EQ(context.find("\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace
}  // namespace kaleid::test

namespace kaleid::test {
namespace {

TEST(Interpreter, SeparatorRunsAreMarkedReadByteByByte) {
    TestEngine engine;
    // The run of separators mixes blanks, a tab, both separator characters and a line break, so it
    // covers more than one way of skipping.
    const std::string line = "mov %1,1 : \t~ ::\n mov %2,2\n";
    engine.load("*define\nkidokuskip\ngame\n*start\n" + line + "end\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    const std::string script(engine.state().script.buffer.begin(), engine.state().script.buffer.end());
    int32_t run = static_cast<int32_t>(script.find(" : \t~"));
    int32_t next = static_cast<int32_t>(script.find("mov %2"));
    ASSERT_GT(run, 0);
    // `next` is included because the second mov starts there and was executed. The position after
    // it lies inside that statement and must stay unread.
    for (int32_t p = run + 1; p <= next; ++p) EXPECT_TRUE(position_was_read(engine.state(), p)) << p;
    EXPECT_FALSE(position_was_read(engine.state(), next + 1));  // inside the statement
}

// Headless engine time passes one millisecond per 1024 statements of a script
// that never waits, and every separator byte counts as one: the loop body is
// twelve separators and `next`, 3000 times 13 statements.
TEST(Interpreter, SeparatorsCountForTheOutsideEventCheck) {
    TestEngine engine;
    engine.load("*define\ngame\n*start\nresettimer\nfor %1 = 1 to 3000 : : ~ ::  : next\ngettimer %2\nend\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_FALSE(outcome.error) << outcome.text;
    // 39000 statements make 38 whole milliseconds, with 88 statements over. The few statements
    // around the loop therefore cannot change the result, but counting a separator run as one
    // statement would.
    EXPECT_EQ(engine.state().variables.numeric[2], 3000 * 13 / 1024);
}

}  // namespace
}  // namespace kaleid::test
