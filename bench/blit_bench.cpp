// Blit throughput at 800 × 600: a full-screen picture drawn onto the screen in
// mode copy and in mode alpha (through the BlendTable and through the
// division-free arithmetic), each beside a plain memcpy of the same number of
// bytes in the same run. The goals are a copy blit within 1.5 × and an alpha
// blit within 3 × the memcpy time. Reports only.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "graphics/blit.h"
#include "graphics/surface.h"

namespace {

constexpr int32_t Width = 800, Height = 600, Rounds = 200;

void fill_noise(kaleid::Surface& s, uint32_t seed) {
    std::mt19937 random(seed);
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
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
        return kaleid::bench::best_in_turns(7, Rounds, copy, Rounds, [&] {
            kaleid::blit_surface_sized(Width, Height, picture, screen, nullptr, 0, 0, method);
        });
    };
    double mb = static_cast<double>(screen.pixels.size()) / (1024.0 * 1024.0);
    std::printf("%d x %d blits, %.2f MB written per blit\n", Width, Height, mb);
    auto report = [&](const char* name, const kaleid::bench::InTurns& t, const char* goal) {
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
