#include "platform/signals.h"

#include <signal.h>

#include <atomic>

namespace kaleid {
namespace {

// Lock-free, so the handler may touch it.
std::atomic<bool> stop_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void set_stop_action(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Beside the flag it only gives both signals back their default action
// (sigaction is safe in a handler), so that the next one ends the process at
// once, even where the engine is stuck and never pumps.
void on_stop_signal(int) {
    stop_signalled.store(true, std::memory_order_relaxed);
    set_stop_action(SIG_DFL);
}

}  // namespace

void install_stop_signals() { set_stop_action(on_stop_signal); }

bool take_stop_signal() { return stop_signalled.exchange(false, std::memory_order_relaxed); }

}  // namespace kaleid
