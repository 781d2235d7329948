// Reading values from ini text, and getini on files in the game directory.
#include <gtest/gtest.h>

#include "engine/ini_file.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

TEST(IniFile, ValuesBySectionAndKey) {
    const std::string ini = to_sjis(
        "; comment\r\n"
        "top=outside\r\n"
        "[Game]\r\n"
        "Name = カレイド \r\n"
        "  Volume=80\r\n"
        "quoted=\"  spaced  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "empty=\r\n"
        "novalue\r\n"
        "a=b=c\r\n"
        "[ Other ]\r\n"
        "name=second\r\n"
        "[game]\r\n"
        "late=ignored\r\n");
    // The expectations fix these rules: names ignore case and outer blanks, the first `=` splits
    // the line, only a matching pair of quotes is removed, and a key before any section is not
    // found. When a section name occurs twice the first one counts, so `late` stays empty.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Game", "Name", "カレイド"}, {"GAME", "name", "カレイド"}, {"game", "volume", "80"},
        {"Game", "quoted", "  spaced  "}, {"Game", "single", "x"}, {"Game", "half", "\"open"},
        {"Game", "empty", ""},       {"Game", "novalue", ""},    {"Game", "a", "b=c"},
        {"other", "NAME", "second"}, {"Game", "missing", ""},   {"Nowhere", "name", ""},
        {"Game", "top", ""},         {"game", "late", ""},      {" Game ", " Name ", "カレイド"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_utf8(ini_value(ini, to_sjis(c.section), to_sjis(c.key))), c.expected)
            << c.section << "/" << c.key;
}

TEST(IniFile, TwoByteNamesCompareExactly) {
    // ゾ is 83 5D, whose second byte is ']'; ア is 83 41 and ヂ is 83 61, whose
    // second bytes differ only as 'A' and 'a' do.
    const std::string ini = to_sjis("[ゾ]\nア=1\n[セクション]\nキー=2\n");
    // A search for the byte ']' would end the section name inside ゾ, and the key would not be
    // found.
    EXPECT_EQ(ini_value(ini, to_sjis("ゾ"), to_sjis("ア")), "1");
    // Lowering the case byte by byte would turn ア into ヂ and wrongly return "1".
    EXPECT_EQ(ini_value(ini, to_sjis("ゾ"), to_sjis("ヂ")), "");
    EXPECT_EQ(ini_value(ini, to_sjis("セクション"), to_sjis("キー")), "2");
}

TEST(IniFile, LongValuesAreCutAtACharacterBoundary) {
    std::string ini = "[s]\nk=" + std::string(300, 'v') + "\n";
    EXPECT_EQ(ini_value(ini, "s", "k"), std::string(IniValueLimit, 'v'));
    // After 254 single bytes the first あ would take bytes 255 and 256. The cut drops it whole and
    // does not keep its first byte alone.
    std::string two_byte = "[s]\nk=" + std::string(254, 'v') + to_sjis("あい") + "\n";
    EXPECT_EQ(ini_value(two_byte, "s", "k"), std::string(254, 'v'));
}

TEST(IniFile, GetiniReadsFromTheGameDirectory) {
    TestEngine engine;
    engine.dir().write_script("Data/Setup.INI", "[Sound]\nBGM=on\n");
    TestEngine::Outcome outcome = run_game(engine,
                                           "mov $1,\"keep\"\n"
                                           "getini $0,\"data\\setup.ini\",\"sound\",\"bgm\"\n"
                                           "getini $1,\"nosuch.ini\",\"sound\",\"bgm\"\n"
                                           "getini $2,\"data\\setup.ini\",\"sound\",\"se\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    EXPECT_EQ(text(engine, 0), "on");
    // A missing file overwrites "keep" with an empty string, the same result as a missing key in a
    // file that exists.
    EXPECT_EQ(text(engine, 1), "");
    EXPECT_EQ(text(engine, 2), "");
}

TEST(IniFile, GetregFindsNoRegistry) {
    TestEngine engine;
    TestEngine::Outcome outcome = run_game(engine, "mov $0,\"x\":getreg $0,\"Software\\NoSuchKey\",\"x\"");
    ASSERT_FALSE(outcome.error) << outcome.text;
    // The earlier "x" must be gone: a failed lookup empties the destination and is no error.
    EXPECT_EQ(text(engine, 0), "");
}

}  // namespace
}  // namespace kaleid::test
