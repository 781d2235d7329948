// The wait of winexec: it ends at the started program's messages, and when
// the program ends, whichever comes first.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/messages.h"
#include "support/forwarding_backend.h"
#include "support/game_script.h"

namespace kaleid::test {
namespace {

// Posts one command message as soon as the script has read past `after`.
class MessagePoster : public ForwardingBackend {
public:
    MessagePoster(Backend& inner, EngineState& state, int32_t after, int32_t command)
        : ForwardingBackend(inner), state_(state), after_(after), command_(command) {}

    // The inner sleep runs first, so the message lands in the queue between two polls of the wait.
    // The position test holds it back while the script has not yet read past the command name, and
    // posted_ limits it to a single post.
    void sleep_ms(int32_t ms) override {
        ForwardingBackend::sleep_ms(ms);
        if (!posted_ && state_.script_pos > after_) {
            posted_ = true;
            post_message(queue(), Message{MessageKind::Command, 0, 0, command_});
        }
    }

private:
    EngineState& state_;
    int32_t after_;
    int32_t command_;
    bool posted_ = false;
};

struct WaitRun {
    TestEngine::Outcome outcome;
    double seconds = 0;
};

// The mov after winexec is the probe: %1 becomes 1 only if the script goes on after the wait, and
// stays 0 if the game ends there.
WaitRun run_winexec(TestEngine& engine, const std::string& command_line, int32_t message) {
    engine.load("*define\ngame\n*start\nwinexec \"" + command_line + "\",1\nmov %1,1\nend\n");
    engine.seek("winexec");
    // Built while the old backend is still installed, so that it forwards to that one and not to
    // itself.
    MessagePoster poster(*engine.state().backend, engine.state(), engine.state().script_pos, message);
    engine.state().backend = &poster;
    auto start = std::chrono::steady_clock::now();
    WaitRun run;
    run.outcome = engine.run();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// The program would run for three seconds, so a wait of under two can only have been ended by the
// message.
TEST(ProgramCommands, TheProgramsMessageEndsTheWait) {
    TestEngine engine;
    WaitRun run = run_winexec(engine, "sleep 3", 0x040A);
    ASSERT_FALSE(run.outcome.error) << run.outcome.text;
    EXPECT_LT(run.seconds, 2.0);
    EXPECT_EQ(numeric(engine, 1), 1);
}

// Here the wait is cut short as well, but the run stops with End and the mov is not reached.
TEST(ProgramCommands, TheProgramsQuitMessageEndsTheGame) {
    TestEngine engine;
    WaitRun run = run_winexec(engine, "sleep 3", 0x0414);
    ASSERT_FALSE(run.outcome.error) << run.outcome.text;
    ASSERT_TRUE(run.outcome.stop);
    EXPECT_EQ(*run.outcome.stop, StopReason::End);
    EXPECT_LT(run.seconds, 2.0);
    EXPECT_EQ(numeric(engine, 1), 0);
}

TEST(ProgramCommands, TheWaitEndsWhenTheProgramExits) {
    TestEngine engine;
    WaitRun run = run_winexec(engine, "true", 0x0001);  // an unrelated message is only dispatched
    ASSERT_FALSE(run.outcome.error) << run.outcome.text;
    EXPECT_EQ(numeric(engine, 1), 1);
}

// A failed start is no script error: the run carries none, and the script goes on to the mov.
TEST(ProgramCommands, AProgramThatCannotStartIsNotWaitedFor) {
    TestEngine engine;
    WaitRun run = run_winexec(engine, "kaleid-no-such-program-anywhere arg", 0x0001);
    ASSERT_FALSE(run.outcome.error) << run.outcome.text;
    EXPECT_EQ(numeric(engine, 1), 1);
}

}  // namespace
}  // namespace kaleid::test
