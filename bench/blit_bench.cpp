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
double best_seconds(F f) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        auto start = Clock::now();
        for (int i = 0; i < Rounds; ++i) f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / Rounds);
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
    double copy = best_seconds([&] {
        std::memcpy(to.data(), from.data(), to.size());
        sink = sink + to[to.size() / 2];
        from[0] ^= 1;
    });
    auto blit_with = [&](kaleid::Surface& picture, kaleid::BlendMethod method, int32_t alpha) {
        picture.alpha = alpha;
        return best_seconds([&] {
            kaleid::blit_surface_sized(Width, Height, picture, screen, nullptr, 0, 0, method);
        });
    };
    double mb = static_cast<double>(screen.pixels.size()) / (1024.0 * 1024.0);
    std::printf("%d x %d blits, %.2f MB written per blit\n", Width, Height, mb);
    std::printf("memcpy:                    %8.1f MB/s\n", mb / copy);
    double copy_blit = blit_with(copy_picture, kaleid::BlendMethod::Arithmetic, -1);
    std::printf("copy blit:                 %8.1f MB/s  (%.2f x memcpy time, goal 1.5)\n",
                mb / copy_blit, copy_blit / copy);
    for (int32_t alpha : {-1, 160}) {
        double table = blit_with(alpha_picture, kaleid::BlendMethod::Table, alpha);
        double arithmetic = blit_with(alpha_picture, kaleid::BlendMethod::Arithmetic, alpha);
        std::printf("alpha %4d, table:         %8.1f MB/s  (%.2f x memcpy time)\n", alpha,
                    mb / table, table / copy);
        std::printf("alpha %4d, arithmetic:    %8.1f MB/s  (%.2f x memcpy time, goal 3)\n", alpha,
                    mb / arithmetic, arithmetic / copy);
    }
    return 0;
}
