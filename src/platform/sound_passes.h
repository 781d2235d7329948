// The sound thread: a pass that runs about once a millisecond beside the
// interpreter, for as long as the game runs. A real backend runs it on a
// thread of its own; the headless one runs the passes on its virtual clock.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace kaleid {

// A pass returns false when nothing can change until the interpreter acts,
// so that a clock that runs passes by the millisecond may stop early.
using SoundPass = std::function<bool()>;

class SoundPassThread {
public:
    SoundPassThread() = default;
    ~SoundPassThread() { stop(); }
    SoundPassThread(const SoundPassThread&) = delete;
    SoundPassThread& operator=(const SoundPassThread&) = delete;

    // Starts the thread, unless one runs already.
    void start(SoundPass pass);
    // Waits for the pass under way to finish; none runs afterwards.
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace kaleid
