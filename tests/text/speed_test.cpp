// The delay after each typed character, and the auto-mode time condition.
#include <gtest/gtest.h>

#include "support/game_dir.h"
#include "text/click_wait.h"

namespace kaleid::test {
namespace {

// A speed from the script is used as it is, 0 included. Only -1 hands the choice to the player's
// level, where levels 0, 1 and 2 mean 40, 10 and 0.
TEST(TextSpeed, ScriptSpeedOrThePlayersLevel) {
    TestEngine engine;
    EngineState& state = engine.state();
    EXPECT_EQ(character_delay(state, 20), 20);
    EXPECT_EQ(character_delay(state, 0), 0);
    struct Case {
        int32_t level, expected;
    };
    for (Case c : {Case{0, 40}, Case{1, 10}, Case{2, 0}}) {
        state.click_wait.speed_level = c.level;
        EXPECT_EQ(character_delay(state, -1), c.expected);
    }
}

TEST(AutoMode, TimeConditionByMillisecondsOrPerCharacter) {
    TestEngine engine;
    EngineState& state = engine.state();
    int64_t start = state.backend->now_ms();
    state.click_wait.automode_time = 300;
    // The limit is inclusive: 299 ms is too early and 300 is enough.
    state.backend->sleep_ms(299);
    EXPECT_FALSE(auto_delay_passed(state, start));
    state.backend->sleep_ms(1);
    EXPECT_TRUE(auto_delay_passed(state, start));
    // −200 per character of a 10-character segment: 2000 ms.
    state.click_wait.automode_time = -200;
    // A negative time is multiplied by the segment's length, so the length must be noted first.
    // The clock stands at 300 ms here, and the 1700 that follow reach exactly 2000.
    note_segment_length(state, 10);
    EXPECT_FALSE(auto_delay_passed(state, start));
    state.backend->sleep_ms(1700);
    EXPECT_TRUE(auto_delay_passed(state, start));
}

}  // namespace
}  // namespace kaleid::test
