// Scripts saved as UTF-8: with a byte-order mark they play as if written in
// Shift_JIS; a character Shift_JIS lacks stops the load at its file and line;
// without the mark the author is told once what to do.
#include <gtest/gtest.h>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

size_t count_of(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(Utf8Scripts, MarkedScriptPlaysWithItsJapaneseText) {
    GameDir game;
    game.write_bytes("0.txt", kBom + "*define\r\ngame\r\n*start\r\nmov $1,\"名前〜\"\r\nこんにちは、世界\r\nend\r\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "end");
    // The wave dash has one Shift_JIS form, which reads back as the full-width tilde.
    EXPECT_EQ(dump["string"]["1"].text, "名前～");
    EXPECT_EQ(dump["text"][0].text, "こんにちは、世界");
    EXPECT_EQ(dump["position"]["line"].number, 6);
}

TEST(Utf8Scripts, CharacterWithoutShiftJisFormIsALoadError) {
    GameDir game;
    game.write_bytes("0.txt", kBom + "*define\ngame\n*start\n絵文字😀です\nend\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "ロードエラー\n0.txtの4行目に、Shift_JIS（CP932）で表せない文字があります。\n\n0.txt line:4\n>絵文字\n");
    EXPECT_EQ(parse_json(r.dump)["exit"].text, "error");
}

TEST(Utf8Scripts, UnmarkedUtf8IsPointedOutOnceAcrossRestarts) {
    GameDir game;
    // definereset loads the script again, every 505 ms of engine time; the
    // notice is not repeated.
    game.write_bytes("0.txt", "*define\ngame\n*start\ndefinereset\n; ここはUTF-8\n");
    game.write_bytes("1.txt", to_sjis("; こちらはShift_JIS\n"));
    RunResult r = run_kaleid(game, {"--max-time", "1800"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(count_of(r.err, "looks like UTF-8"), 1u) << r.err;
    EXPECT_NE(r.err.find("kaleid: 0.txt looks like UTF-8 without a byte-order mark"), std::string::npos);
    EXPECT_NE(r.err.find("iconv -f UTF-8 -t CP932"), std::string::npos);
    EXPECT_EQ(r.err.find("1.txt"), std::string::npos);
}

}  // namespace
}  // namespace kaleid::test
