/*
 * Repeats a pass on one thread, checking a shared stop flag between passes.
 */
#include "platform/sound_passes.h"

#include <chrono>

namespace kaleid {

void SoundPassThread::start(SoundPass pass) {
    if (thread_.joinable()) return;
    // An earlier stop left this true, and the new loop would end before its first pass.
    stopping_ = false;
    thread_ = std::thread([this, pass = std::move(pass)] {
        while (!stopping_.load(std::memory_order_acquire)) {
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

void SoundPassThread::stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true, std::memory_order_release);
    thread_.join();
}

}  // namespace kaleid
