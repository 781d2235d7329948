// The real binary on computed scripts: loops, user commands, arrays and
// conditions, seen through the state dump; and a script error's dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/game_dir.h"

namespace kaleid::test {
namespace {

TEST(Computing, LoopsSubroutinesAndArraysReachTheDump) {
    GameDir game;
    game.write_script("0.txt",
                      "*define\n"
                      "numalias total,10\n"
                      "stralias unit,\"点\"\n"
                      "defsub square\n"
                      "dim ?1[4]\n"
                      "intlimit 12,0,100\n"
                      "game\n"
                      "*start\n"
                      "for %1=0 to 4\n"
                      "square %1,%2\n"
                      "mov ?1[%1],%2\n"
                      "mov %total,%total+%2\n"
                      "next\n"
                      "mov %11,?1[4]-?1[3]\n"
                      "mov %12,%total*10\n"
                      "if %total==30 && ?1[2]==4 mov $1,\"合計\" : goto *show\n"
                      "mov $1,\"誤り\"\n"
                      "*show\n"
                      "mov $2,unit\n"
                      "$1は%total$2、差は%11。\n"
                      "end\n"
                      "*square\n"
                      "getparam %20,i%21\n"
                      "mov %%21,%20*%20\n"
                      "return\n");
    RunResult r = run_kaleid(game);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.dump;
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "end");
    EXPECT_EQ(dump["numeric"]["10"].number, 30);
    EXPECT_EQ(dump["numeric"]["11"].number, 7);
    EXPECT_EQ(dump["numeric"]["12"].number, 100);
    EXPECT_EQ(dump["numeric"]["1"].number, 5);
    EXPECT_EQ(dump["string"]["1"].text, "合計");
    ASSERT_EQ(dump["text"].items.size(), 1u);
    EXPECT_EQ(dump["text"][0].text, "合計は３０点、差は７。");
}

TEST(Computing, StackOverflowEndsWithTheErrorInTheDump) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\n*again\ngosub *again\n");
    RunResult r = run_kaleid(game);
    EXPECT_EQ(r.exit_code, 1);
    Json dump = parse_json(r.dump);
    EXPECT_EQ(dump["exit"].text, "error");
    EXPECT_EQ(dump["error"]["title"].text, "スタックエラー");
    EXPECT_EQ(dump["error"]["message"].text.rfind("gosub文のせいでスタックが溢れました。", 0), 0u);
}

TEST(Computing, DemoPartShowsWhatItComputed) {
    GameDir game;
    for (const auto& entry : std::filesystem::directory_iterator(KALEID_DEMO_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        game.write_bytes(entry.path().filename().string(), bytes.str());
    }
    RunResult r = run_kaleid(game, {"--auto-click"});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.dump;
    Json dump = parse_json(r.dump);
    std::vector<std::string> shown;
    for (const Json& segment : dump["text"].items) shown.push_back(segment.text);
    for (const char* line :
         {"１から５までの三角数を足すと３５になります。", "検算の結果は「正しい」でした。",
          "余りは３、符号を変えると－３５、（３５＋１）÷３×２は２４です。"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line;
}

}  // namespace
}  // namespace kaleid::test
