// Start-up settings and the single-instance lock.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "shell/app.h"
#include "support/game_dir.h"

namespace kaleid::test {
namespace {

// Starts an engine in a directory with prepared files and reads the settings it took from them,
// then lets several lock objects compete for game directories. Files must be written before run,
// since the settings are read from the state it leaves.
TEST(Startup, ConfigLinesAndDebugMarker) {
    struct Case {
        std::string config;
        bool fade_off;
    };
    // The word must start a line, though not the first line, and text may follow it.
    for (const Case& c : std::vector<Case>{{"cdfadeoff\n", true},
                                           {"other\ncdfadeoff please\n", true},
                                           {" cdfadeoff\n", false},
                                           {"cdfade\n", false}}) {
        TestEngine engine;
        engine.dir().write_bytes("config.txt", c.config);
        // The marker is empty: its presence alone turns the switch on.
        engine.dir().write_bytes(debug_marker_file_name(), "");
        engine.dir().write_script("0.txt", "*define\ngame\n*start\nend\n");
        ASSERT_EQ(engine.run().stop, StopReason::End);
        EXPECT_EQ(engine.state().app.cd_fade_off, c.fade_off) << c.config;
        EXPECT_TRUE(engine.state().app.debug_switch);
    }
    EXPECT_EQ(debug_marker_file_name().size(), 9u);
}

TEST(Startup, InstanceLockRefusesASecondHolder) {
    GameDir game;
    InstanceLock first, second;
    ASSERT_TRUE(acquire_instance_lock(first, game.path()));
    // Both holders live in one process, so a per-process fcntl record lock would not refuse the
    // second.
    EXPECT_FALSE(acquire_instance_lock(second, game.path()));
    GameDir other;
    InstanceLock third;
    EXPECT_TRUE(acquire_instance_lock(third, other.path()));
    release_instance_lock(first);
    // The object that was refused before can be used again once the first has let go.
    EXPECT_TRUE(acquire_instance_lock(second, game.path()));
    release_instance_lock(second);
    release_instance_lock(third);
}

}  // namespace
}  // namespace kaleid::test
