// Blit throughput at 800 × 600: a full-screen picture drawn onto the screen in
// mode copy and in mode alpha (through the BlendTable and through the
// division-free arithmetic), each beside a plain memcpy of the same number of
// bytes in the same run. The goals are a copy blit within 1.5 × and an alpha
// blit within 3 × the memcpy time. Reports only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/surface.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int32_t Width = 800, Height = 600, Rounds = 200;

void fill_noise(kaleid::Surface& s, uint32_t seed) {
    std::mt19937 random(seed);
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
}

template <class F>
double seconds_per_round(F f) {
    auto start = Clock::now();
    for (int i = 0; i < Rounds; ++i) f();
    return std::chrono::duration<double>(Clock::now() - start).count() / Rounds;
}

// The best time of each of the two over passes that take turns, so that a
// busy spell of the machine falls on both alike.
struct Pair {
    double baseline = 1e9, measured = 1e9;
};

template <class B, class F>
Pair best_of_pair(B baseline, F f) {
    Pair best;
    for (int pass = 0; pass < 7; ++pass) {
        best.baseline = std::min(best.baseline, seconds_per_round(baseline));
        best.measured = std::min(best.measured, seconds_per_round(f));
    }
    return best;
}

}  // namespace

int main() {
    kaleid::Surface alpha_picture, copy_picture, screen;
    kaleid::create_surface(alpha_picture, Width * 2, Height);  // colour half and mask half
    kaleid::create_surface(copy_picture, Width, Height);
    kaleid::create_surface(screen, Width, Height);
    fill_noise(alpha_picture, 1);
    fill_noise(copy_picture, 3);
    fill_noise(screen, 2);
    alpha_picture.mode = kaleid::TransparencyMode::Alpha;
    copy_picture.mode = kaleid::TransparencyMode::Copy;

    std::vector<uint8_t> from(screen.pixels.size()), to(screen.pixels.size());
    volatile uint8_t sink = 0;
    auto copy = [&] {
        std::memcpy(to.data(), from.data(), to.size());
        sink = sink + to[to.size() / 2];
        from[0] ^= 1;
    };
    // Each blit beside its own memcpy.
    auto blit_with = [&](kaleid::Surface& picture, kaleid::BlendMethod method, int32_t alpha) {
        picture.alpha = alpha;
        return best_of_pair(copy, [&] {
            kaleid::blit_surface_sized(Width, Height, picture, screen, nullptr, 0, 0, method);
        });
    };
    double mb = static_cast<double>(screen.pixels.size()) / (1024.0 * 1024.0);
    std::printf("%d x %d blits, %.2f MB written per blit\n", Width, Height, mb);
    auto report = [&](const char* name, const Pair& t, const char* goal) {
        std::printf("%-26s %8.1f MB/s  (%.2f x memcpy time at %.1f MB/s%s)\n", name, mb / t.measured,
                    t.measured / t.baseline, mb / t.baseline, goal);
    };
    report("copy blit:", blit_with(copy_picture, kaleid::BlendMethod::Arithmetic, -1), ", goal 1.5");
    for (int32_t alpha : {-1, 160}) {
        const std::string table = "alpha " + std::to_string(alpha) + ", table:";
        const std::string arithmetic = "alpha " + std::to_string(alpha) + ", arithmetic:";
        report(table.c_str(), blit_with(alpha_picture, kaleid::BlendMethod::Table, alpha), "");
        report(arithmetic.c_str(), blit_with(alpha_picture, kaleid::BlendMethod::Arithmetic, alpha), ", goal 3");
    }
    return 0;
}
