// Stop signals: the handler raises the flag once and hands both signals back
// to their default action, so that a second one ends the process at once.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace kaleid {
namespace {

void (*current_handler(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(StopSignals, FirstSignalIsAFlagTheSecondTheDefault) {
    for (int signal : {SIGINT, SIGTERM}) {
        install_stop_signals();
        EXPECT_NE(current_handler(SIGINT), SIG_DFL);
        EXPECT_NE(current_handler(SIGTERM), SIG_DFL);
        EXPECT_FALSE(take_stop_signal());
        ::raise(signal);
        EXPECT_TRUE(take_stop_signal()) << signal;
        EXPECT_FALSE(take_stop_signal()) << "taken once";
        EXPECT_EQ(current_handler(SIGINT), SIG_DFL) << signal;
        EXPECT_EQ(current_handler(SIGTERM), SIG_DFL) << signal;
    }
}

}  // namespace
}  // namespace kaleid
