// SIGINT and SIGTERM end a headless run as a confirmed close: status 0, the
// state dump written, the exit kind "closed".
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/game_dir.h"

extern char** environ;

namespace kaleid::test {
namespace {

TEST(Signals, StopSignalClosesTheRunCleanly) {
    GameDir game;
    // Waits forever on the virtual clock: only the signal ends it.
    game.write_script("0.txt", "*define\ngame\n*start\nmov %1,7\n*loop\nwait 100\ngoto *loop\n");
    for (int signal : {SIGINT, SIGTERM}) {
        GameDir io;
        std::vector<std::string> argv = {KALEID_BINARY_PATH, "--headless", "--dump-state", io.file("dump.json"),
                                         "--trace", io.file("trace.txt"), game.path()};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, io.file("stderr").c_str(), O_WRONLY | O_CREAT, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The trace is opened after the handler is in place; once it holds
        // the loop, the game is running.
        for (int i = 0; i < 1000 && io.read_bytes("trace.txt").find("wait") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed it: " << io.read_bytes("stderr");
        EXPECT_EQ(WEXITSTATUS(status), 0) << io.read_bytes("stderr");
        Json dump = parse_json(io.read_bytes("dump.json"));
        EXPECT_EQ(dump["exit"].text, "closed");
        EXPECT_EQ(dump["numeric"]["1"].number, 7);
    }
}

}  // namespace
}  // namespace kaleid::test
