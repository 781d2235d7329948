// Scripts written in UTF-8: the byte-order mark converts a file to Shift_JIS
// as it loads, a character without a Shift_JIS form is a load error at its
// file and line, and an unmarked UTF-8 file is told apart from Shift_JIS.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/script.h"
#include "engine/script_encoding.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::string buffer_of(TestEngine& engine) {
    const ScriptState& s = engine.state().script;
    return std::string(s.buffer.data(), static_cast<size_t>(s.length));
}

TEST(ScriptEncoding, MarkedUtf8FilesLoadAsShiftJis) {
    TestEngine engine;
    engine.dir().write_bytes("0.txt", kBom + "*define\r\ngame\r\n*start\r\nこんにちは、世界〜\r\n");
    engine.dir().write_bytes("1.txt", to_sjis("既にShift_JIS\n"));  // files of both kinds join
    engine.load_files();
    std::string expected = to_sjis("*define\ngame\n*start\nこんにちは、世界〜\n") + "\n" + to_sjis("既にShift_JIS\n");
    EXPECT_EQ(buffer_of(engine).substr(0, expected.size()), expected);
}

TEST(ScriptEncoding, CharacterWithoutShiftJisFormNamesFileAndLine) {
    TestEngine engine;
    engine.dir().write_bytes("0.txt", "*define\ngame\n");
    engine.dir().write_bytes("03.txt", kBom + "*start\nmov %1,1\nあい😀う\n");
    try {
        engine.load_files();
        FAIL() << "loaded";
    } catch (const ScriptError& e) {
        EXPECT_EQ(to_utf8(e.title), "ロードエラー");
        std::string text = to_utf8(e.text);
        EXPECT_EQ(text, "03.txtの3行目に、Shift_JIS（CP932）で表せない文字があります。\n\n03.txt line:3\n>あい");
    }
}

TEST(ScriptEncoding, TellsUnmarkedUtf8FromShiftJis) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    std::string long_sjis;
    for (int i = 0; i < 5000; ++i) long_sjis += to_sjis("漢字とかなの本文、");
    const std::vector<Case> cases = {
        {"UTF-8 Japanese", "*start\nこんにちは\n", true},
        {"UTF-8 even-length lines", "あい\nかき\nさし\n", true},
        {"Shift_JIS Japanese", to_sjis("*start\nこんにちは\n"), false},
        {"long Shift_JIS", long_sjis, false},
        {"ASCII", "*define\ngame\n", false},
        {"half-width kana that is also UTF-8", "\xC3\xA9", false},
        {"broken UTF-8", "\xE3\x81", false},
        {"overlong form", "\xC0\xAF\xC0\xAF\xC0\xAF\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80\xED\xA0\x80\xED\xA0\x80\xED\xA0\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(looks_like_unmarked_utf8(c.bytes), c.utf8) << c.what;
    // Only the start is looked at: UTF-8 far into a large file goes unseen.
    EXPECT_FALSE(looks_like_unmarked_utf8(std::string(70000, 'a') + "こんにちは\n"));
}

TEST(ScriptEncoding, UnmarkedUtf8IsWarnedOncePerFile) {
    TestEngine engine;
    engine.dir().write_bytes("0.txt", "*define\ngame\n*start\nこんにちは\n");
    testing::internal::CaptureStderr();
    engine.load_files();
    engine.load_files();  // a restart reloads the script
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "kaleid: 0.txt looks like UTF-8 without a byte-order mark, but is read as Shift_JIS (CP932): "
              "save it as UTF-8 with a BOM, or convert it with iconv -f UTF-8 -t CP932\n");
    // The bytes stay as they are.
    EXPECT_EQ(buffer_of(engine).substr(0, 21), "*define\ngame\n*start\n\xE3");
}

TEST(ScriptEncoding, ScrambledFileWithMarkIsConvertedToo) {
    TestEngine engine;
    std::string plain = kBom + "*define\r\ngame\r\n*start\r\nあ\r\n";
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    scramble_bytes(bytes, script_key_zat());
    engine.dir().write_bytes("kaleid.zat", std::string(bytes.begin(), bytes.end()));
    engine.load_files();
    // A scrambled script is read in binary: its CR LF stay.
    EXPECT_EQ(buffer_of(engine), to_sjis("*define\r\ngame\r\n*start\r\nあ\r\n") + "\n");
}

}  // namespace
}  // namespace kaleid::test
