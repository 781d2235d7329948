// The three threads music runs on: the interpreter starts, hands over,
// restarts and stops music while a device thread pulls the mix and the sound
// thread watches the hand-over. Built with -DKALEID_SANITIZE_THREAD=ON this is
// the ThreadSanitizer's case; in the other trees it checks that nothing waits
// for ever and the hand-over happens on a real clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sound_passes.h"
#include "sound/bgm_level.h"
#include "sound/channels.h"
#include "sound/loop_bgm.h"
#include "sound/midi_player.h"
#include "sound/music_player.h"
#include "sound/sound_test_support.h"
#include "sound/sounds.h"
#include "support/forwarding_backend.h"
#include "support/midi_writer.h"

namespace kaleid::test {
namespace {

// The headless backend, but with the sound thread a real one.
class ThreadedBackend final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    void start_sound_passes(SoundPass pass) override { passes_.start(std::move(pass)); }
    void stop_sound_passes() override { passes_.stop(); }

private:
    SoundPassThread passes_;
};

// Pulls the mix as a sound card would, block after block.
class DeviceThread {
public:
    explicit DeviceThread(AudioMixer& mixer)
        : thread_([this, &mixer] {
              std::vector<int16_t> block(2 * 256);
              while (!stop_) {
                  mixer.mix(block.data(), 256);
                  std::this_thread::sleep_for(std::chrono::microseconds(500));
              }
          }) {}
    ~DeviceThread() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

int32_t stage(EngineState& state) {
    std::lock_guard<std::recursive_mutex> hold(state.sound.music.handover.lock);
    return state.sound.music.handover.stage;
}

// Real time, with the housekeeping of the window timer.
bool wait_for_hand_over(EngineState& state) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        sound_housekeeping(state);
        if (stage(state) == 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(MusicThreads, StartHandOverAndStopWhileTheDevicePlays) {
    TestEngine engine;
    write_sounds(engine.dir());
    engine.dir().write_bytes("bgm.mid", midi_file({{0, 2000, 60}}));
    engine.load("*define\ngame\n*start\nend\n");
    EngineState& state = engine.state();
    ThreadedBackend backend(*state.backend);
    state.backend = &backend;
    DeviceThread device(mixer_of(engine));
    reset_sound(state);  // starts the sound thread

    for (int round = 0; round < 3; ++round) {
        loopbgm_play(state, "b.wav", "a.wav");  // a 100 ms intro
        music_play(state, "a.wav", true);
        midi_play(state, "bgm.mid", true);
        ASSERT_TRUE(wait_for_hand_over(state)) << round;
        EXPECT_TRUE(state.sound.channels.channels[LoopRepeatChannel].looping);
        set_sound_attenuations(state, {10, 20, 30});
        // Started again at once, stopped half-way, and reset.
        loopbgm_play(state, "b.wav", "a.wav");
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        loopbgm_play(state, "a.wav", "b.wav");
        stop_all_sound(state);
        reset_sound(state);
    }
    shutdown_sound(state);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    state.backend = &backend.inner();
}

// The sound thread's clock must be one it may read: the real one. Sleeps
// are real too, and still move the headless clock for the window timer.
class RealClockBackend final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    void sleep_ms(int32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ForwardingBackend::sleep_ms(ms);
    }
    void start_sound_passes(SoundPass pass) override { passes_.start(std::move(pass)); }
    void stop_sound_passes() override { passes_.stop(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    SoundPassThread passes_;
};

// Fades that pump the window's messages (so the housekeeping runs inside
// them, restarting the looping music and handing the intro over), while the
// sound thread ducks the music under voices that end during the fades.
TEST(MusicThreads, FadesAndDuckingWhileTheDeviceAndTheThreadRun) {
    TestEngine engine;
    write_sounds(engine.dir());
    engine.load("*define\ngame\n*start\nend\n");
    EngineState& state = engine.state();
    RealClockBackend backend(*state.backend);
    state.backend = &backend;
    DeviceThread device(mixer_of(engine));
    reset_sound(state);  // starts the sound thread
    set_ducking(state, true);

    for (int round = 0; round < 3; ++round) {
        state.sound.music.fades = {};
        music_play(state, "a.wav", true);  // 250 ms, so it loops during the fade
        loopbgm_play(state, "b.wav", "a.wav");
        play_channel(state, VoiceChannel, "b.wav", false);  // ends during the fades
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        state.sound.music.fades.bgm_out = 300;
        state.sound.music.fades.bgm_in = 40 * round;
        music_stop(state);
        EXPECT_FALSE(state.sound.music.music.active) << round;
        play_channel(state, VoiceChannel, "b.wav", false);
        loopbgm_stop(state);
        EXPECT_EQ(stage(state), 0) << round;
        EXPECT_FALSE(bgm_fading(state)) << round;
        // The music comes back to its normal level once the voice is over.
        music_play(state, "a.wav", true);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bgm_attenuation(state) != 0 && std::chrono::steady_clock::now() < until) {
            sound_housekeeping(state);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(bgm_attenuation(state), 0) << round;
        stop_all_sound(state);
    }
    shutdown_sound(state);
    EXPECT_EQ(mixer_of(engine).playing_voices(), 0u);
    state.backend = &backend.inner();
}

}  // namespace
}  // namespace kaleid::test
