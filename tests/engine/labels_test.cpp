// Labels: where a jump lands, case rules, duplicates and the table limit, the
// label parameter forms, and the name logs.
#include <gtest/gtest.h>

#include "engine/labels.h"
#include "engine/readers.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// A missing label marks the test as failed but does not stop it; the -1 then cannot equal any real
// offset.
int32_t label_position(TestEngine& engine, const std::string& name) {
    std::optional<int32_t> row = find_label(engine.state().labels, name);
    EXPECT_TRUE(row.has_value()) << name;
    return row ? engine.state().labels.rows[*row].position : -1;
}

// Moves script_pos to the text it looks for, so a caller that needs the old position has to set it
// again.
int32_t offset_of(TestEngine& engine, const std::string& text) {
    engine.seek(text);
    return engine.state().script_pos;
}

TEST(Labels, PositionIsNextLineOrWhatFollowsTheName) {
    TestEngine engine;
    // The trailing comment, the second label on a line and the blanks around *indented are the
    // edge cases. If something follows the name, the label points at it; otherwise it points at
    // the start of the next line. A `*` after other text makes no label.
    engine.load("*Start\nこんにちは\n*a ; comment\n*x *y\ntext *notalabel\n  *indented\t\nend\n");
    EXPECT_EQ(label_position(engine, "start"), offset_of(engine, "こんにちは"));
    EXPECT_EQ(label_position(engine, "START"), label_position(engine, "start"));
    EXPECT_EQ(label_position(engine, "a"), offset_of(engine, "; comment"));
    EXPECT_EQ(label_position(engine, "x"), offset_of(engine, "*y"));
    EXPECT_EQ(label_position(engine, "y"), offset_of(engine, "text *"));
    EXPECT_EQ(label_position(engine, "indented"), offset_of(engine, "end"));
    EXPECT_FALSE(find_label(engine.state().labels, "notalabel"));
    // Rows stay in script order.
    ASSERT_EQ(engine.state().labels.rows.size(), 5u);
    EXPECT_EQ(engine.state().labels.rows[0].name, "start");
    EXPECT_EQ(engine.state().labels.rows[4].name, "indented");
}

// Passing a label line known from the scan lands where reading its name
// would and logs the same name; a '*' the scan did not take as a label line
// is read as before.
TEST(Labels, PassingALabelLineMatchesReadingIt) {
    TestEngine engine;
    // `*mid` comes after a statement, so the scan does not know it as a label line and it takes
    // the reading path.
    const std::string script = "*Start\nx\n*a ; comment\n*x *y\nmov %1,1 : *mid\n  *Ind\t\nend\n";
    engine.load(script);
    for (const char* at : {"*Start", "*a ;", "*x", "*y", "*mid", "*Ind"}) {
        int32_t star = offset_of(engine, at);
        engine.state().script_pos = star;
        std::string name = read_label(engine.state());
        int32_t read_end = engine.state().script_pos;
        // Both ways must start from the same `*`, and read_label has just moved the position, so
        // it is put back.
        engine.state().script_pos = star;
        pass_label_line(engine.state());
        EXPECT_EQ(engine.state().script_pos, read_end) << at;
        EXPECT_TRUE(namelog_contains(engine.state().label_log, name)) << at;
    }
    // Names are logged in upper case and in the order they were met, each of them once.
    EXPECT_EQ(engine.state().label_log.names,
              (std::vector<std::string>{"START", "A", "X", "Y", "MID", "IND"}));
}

TEST(Labels, JumpsByAnyCaseAndByString) {
    TestEngine engine;
    engine.load("*Scene1\nend\n");
    engine.state().script_pos = 0;
    jump_to_label(engine.state(), "SCENE1");
    EXPECT_EQ(engine.state().script_pos, offset_of(engine, "end"));
    EXPECT_TRUE(namelog_contains(engine.state().label_log, "scene1"));
    engine.state().variables.strings[3] = "*ScEnE1";
    engine.dir().write_script("0.txt", "$3\n*Scene1\nend\n");
    engine.load_files();
    engine.state().variables.strings[3] = "*ScEnE1";
    engine.state().script_pos = 0;
    // A string variable can stand where a label is expected. Its leading `*` is dropped and its
    // case is kept, so ignoring case is left to the jump.
    EXPECT_EQ(read_label(engine.state()), "ScEnE1");
    jump_to_label(engine.state(), "ScEnE1");
}

TEST(Labels, ScanErrors) {
    struct Case {
        std::string script, title, message;
    };
    std::string many;
    // The bound is inclusive, which makes 10001 labels, one more than the table takes. The
    // expected message speaks of 5000, but the limit that counts is 10000.
    for (int i = 0; i <= 10000; ++i) many += "*l" + std::to_string(i) + "\n";
    std::vector<Case> cases = {
        {"*x\n*define\n*X\n", "エラー", "ラベル*xの多重定義です。"},
        {many, "エラー", "ラベルが5000を超えました。"},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        engine.dir().write_script("0.txt", c.script);
        // load() is left out: run() scans the script itself and hands the error back as an
        // outcome.
        TestEngine::Outcome outcome = engine.run();
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find("\n\n")), c.message);
    }
}

TEST(Labels, TenThousandLabelsFit) {
    std::string script;
    // Exactly 10000 labels, the largest number that must still be accepted; together with the scan
    // error above this fixes the limit on both sides.
    for (int i = 0; i < 10000; ++i) script += "*l" + std::to_string(i) + "\n";
    TestEngine engine;
    engine.load(script);
    EXPECT_EQ(engine.state().labels.rows.size(), 10000u);
}

TEST(Labels, MissingLabelNamesItAsGiven) {
    TestEngine engine;
    engine.load("*define\ngoto *MisSing\n");
    TestEngine::Outcome outcome = engine.run();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.title, "ラベルエラー");
    // The script says *MisSing, but the report shows the name in lower case.
    EXPECT_EQ(outcome.text.substr(0, outcome.text.find("\n\n")), "ラベル*missingは存在しません");
}

TEST(Labels, ParameterForms) {
    struct Case {
        std::string text, title, message;
    };
    std::vector<Case> cases = {
        {"\"abc\"", "実行時エラー",
         "ラベル名を指定すべきところで文字列が代わりに指定されましたが、文字列の先頭が*ではありません。"},
        {"abc", "構文エラー", "ラベル名が来るべきところにラベル名が来ませんでした。"},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        engine.load("*define\ngoto " + c.text + "\n");
        TestEngine::Outcome outcome = engine.run();
        ASSERT_TRUE(outcome.error) << c.text;
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find("\n\n")), c.message);
    }
}

TEST(NameLog, UpperCasesAndTurnsSlashes) {
    NameLog log;
    namelog_add(log, "bg/a.bmp");
    ASSERT_EQ(log.names.size(), 1u);
    EXPECT_EQ(log.names[0], "BG\\A.BMP");
    EXPECT_TRUE(namelog_contains(log, "Bg\\a.Bmp"));
    namelog_add(log, "BG\\A.bmp");
    // The second spelling becomes the same stored name, so no entry is added.
    EXPECT_EQ(log.names.size(), 1u);
    // The trail byte of ャ (0x83 0x61) looks like 'a' but is not a letter.
    namelog_add(log, "\x83\x61/x");
    EXPECT_EQ(log.names[1], "\x83\x61\\X");
    // The trail byte 0x41 looks like 'A' but belongs to a two-byte character and stays. The
    // literal is split because "Ab" would otherwise be read as further digits of the hex escape.
    EXPECT_EQ(ascii_lower("\x83\x41" "Ab"), "\x83\x41" "ab");
}

TEST(NameLog, FullLogIgnoresFurtherNames) {
    NameLog log;
    // Numbering starts at 0, so the last name that fits ends in Capacity - 1. The five after it
    // are dropped without an error.
    for (int i = 0; i < NameLog::Capacity + 5; ++i) namelog_add(log, "n" + std::to_string(i));
    EXPECT_EQ(static_cast<int32_t>(log.names.size()), NameLog::Capacity);
    EXPECT_FALSE(namelog_contains(log, "n10001"));
}

}  // namespace
}  // namespace kaleid::test
