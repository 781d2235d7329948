// Long sessions stay flat: hours of text pages, effects and sounds played on
// the virtual clock end with the memory of a short session, and the record of
// the text shown is kept only for a state dump, and bounded there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/audio_fixtures.h"
#include "support/child_usage.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

const char* kLoop =
    "*define\ngame\n*start\n*page\n"
    "bg #203040,10,200\n"
    "dwave 1,\"beep.wav\"\n"
    "今日もまた、長い一日が始まる。%1回目の朝。\\\n"
    "bg #000000,2,100\n"
    "add %1,1\n"
    "wait 30000\n"
    "goto *page\n";

TEST(LongSession, EightVirtualHoursPeakWithinTenPercentOfOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's quarantine grows with play time by design";
#endif
    GameDir game;
    game.write_script("0.txt", kLoop);
    game.write_bytes("beep.wav", pcm_wave(22050, 1, 16, test_tone(2205, 1)));
    auto run_for = [&](const char* ms) {
        return peak_rss_kib([&] {
            RunResult r = run_program({KALEID_BINARY, "--headless", "--auto-click", "--max-time", ms, game.path()});
            if (r.exit_code != 3) ::_exit(1);
        });
    };
    long one_hour = run_for("3600000");
    long eight_hours = run_for("28800000");
    ASSERT_GT(one_hour, 0);
    ASSERT_GT(eight_hours, 0);
    EXPECT_LE(eight_hours, one_hour + one_hour / 10) << one_hour << " KiB after 1 h";
}

TEST(LongSession, TheDumpKeepsTheLatestTextAndSaysHowMuchWasDropped) {
    GameDir game;
    game.write_script("0.txt", "*define\ngame\n*start\n*l\n頁%1\\\nadd %1,1\nif %1<10050 goto *l\nend\n");
    RunResult r = run_kaleid(game, {"--auto-click"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Json dump = parse_json(r.dump);
    ASSERT_EQ(dump["text"].items.size(), 10000u);
    EXPECT_EQ(dump["text_dropped"].number, 50);
    EXPECT_EQ(dump["text"][9999].text, "頁１００４９\\");
}

}  // namespace
}  // namespace kaleid::test
