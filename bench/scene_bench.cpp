// The scene at 800 × 600: a full refresh (background and three alpha
// standing pictures) and one frame of the cross-fade (10) and the soft mask
// wipe (18) with its present, each beside a memcpy of one screen in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "platform/platform.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int32_t Width = 800, Height = 600;

void fill_noise(kaleid::Surface& s, uint32_t seed) {
    std::mt19937 random(seed);
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
}

template <class F>
double best_seconds(int rounds, F f) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / rounds);
    }
    return best;
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend({}, &error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto state = std::make_unique<kaleid::EngineState>();
    state->backend = backend.get();
    state->script.screen_width = Width;
    state->script.screen_height = Height;
    kaleid::create_screen_surfaces(*state, Width, Height);
    fill_noise(state->screen.background, 1);
    for (size_t i = 0; i < 3; ++i) {
        kaleid::StandingPicture& p = state->scene.stand[i];
        kaleid::create_surface(p.surface, 600, 600);  // 300 × 600 colour and mask halves
        fill_noise(p.surface, static_cast<uint32_t>(2 + i));
        p.surface.mode = kaleid::TransparencyMode::Alpha;
        p.name = "stand";
        p.x = static_cast<int32_t>(i) * 250;
    }
    state->effects.blank = 0;

    std::vector<uint8_t> from(state->screen.display.pixels.size()), to(from.size());
    volatile uint8_t sink = 0;
    double copy = best_seconds(200, [&] {
        std::memcpy(to.data(), from.data(), to.size());
        sink = sink + to[to.size() / 2];
    });
    double full = best_seconds(50, [&] { kaleid::refresh(*state, nullptr); });
    // Effects on the virtual clock take every one of their frames: 255 for
    // the fade, 511 for the soft wipe.
    double fade = best_seconds(2, [&] { kaleid::run_effect(*state, 10, 1000, {}, nullptr); }) / 255;
    // A second of engine time spent in an effect on the virtual clock: what
    // it costs in real time (goal: well under 100 ms).
    kaleid::PixelRect dot{0, 0, 0, 0};
    double second_dot = best_seconds(3, [&] { kaleid::run_effect(*state, 10, 1000, {}, &dot); });
    state->screen.work.pixels.assign(state->screen.work.pixels.size(), 0);
    std::printf("memcpy of one screen   %8.3f ms\n", copy * 1e3);
    std::printf("full refresh           %8.3f ms  (%.1f memcpys)\n", full * 1e3, full / copy);
    std::printf("cross-fade frame       %8.3f ms  (%.1f memcpys)\n", fade * 1e3, fade / copy);
    std::printf("1000 ms fade, one pixel %7.3f ms real time (goal: well under 100 ms)\n", second_dot * 1e3);
    std::printf("1000 ms fade, screen    %7.3f ms real time\n", fade * 255 * 1e3);
    (void)sink;
    return 0;
}
