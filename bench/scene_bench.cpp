// The scene at 800 × 600: a full refresh (background, three alpha standing
// pictures and a tinted text window with text) and one frame of the
// cross-fade (10) and the soft mask wipe (18) with its present, each beside a
// memcpy of one screen in the same run, and a second of each effect headless;
// then 20 and 1000 alpha sprites over the background, and one of them moved;
// the refresh with the two filters on, and a frame drawn by hand with 50
// sprites.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "graphics/blit.h"
#include "graphics/direct_drawing.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "graphics/sprites.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "text/text_window.h"


namespace {

constexpr int32_t Width = 800, Height = 600;

void fill_noise(kaleid::Surface& s, uint32_t seed) {
    std::mt19937 random(seed);
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random());
}

// A 24-bit BMP of one row, the width of the screen, whose blue byte (the
// mask value) rises from 0 at the left edge to 255 at the right.
void write_gradient_mask(const char* path) {
    const uint32_t row = (Width * 3 + 3) & ~3u, size = 54 + row;
    std::vector<uint8_t> f(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, size), put32(10, 54), put32(14, 40), put32(18, Width), put32(22, 1);
    f[26] = 1, f[28] = 24;
    for (int32_t x = 0; x < Width; ++x)
        for (int c = 0; c < 3; ++c) f[54 + 3 * x + c] = static_cast<uint8_t>(x * 255 / (Width - 1));
    FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(f.data(), 1, f.size(), out) != f.size()) std::perror(path);
    if (out) std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    // "refresh": only the refresh, many times over, for a profiler.
    const bool refresh_only = argc > 1 && std::string(argv[1]) == "refresh";
    // The soft wipe's mask is a picture file the engine loads like any other.
    char dir[] = "/tmp/kaleid-scene-bench-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) {
        std::perror("temporary directory");
        return 1;
    }
    write_gradient_mask("grad.bmp");
    // The frames are timed as a window would need them drawn; headless, an
    // effect draws only the frames that are looked at.
    std::string error;
    kaleid::BackendOptions every_frame;
    every_frame.draw_every_frame = true;
    std::unique_ptr<kaleid::Backend> backend = kaleid::make_headless_backend(every_frame, &error);
    std::unique_ptr<kaleid::Backend> headless = kaleid::make_headless_backend({}, &error);
    if (!backend || !headless) {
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
    // A tinted text window over the lower third with three lines of white
    // text in it: glyph-like coverage, a third of each line's cells inked.
    kaleid::reset_text_window(*state);
    kaleid::TextWindow& w = state->text_window;
    w.window_left = 20, w.window_top = 400, w.window_right = 779, w.window_bottom = 579;
    w.window_color = 0x606080;
    w.window_in_scene = true;
    std::mt19937 ink(7);
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t y = 420 + 50 * line; y < 446 + 50 * line; ++y)
            for (int32_t x = 40; x < 760; ++x) {
                const uint8_t c = ink() % 3 == 0 ? static_cast<uint8_t>(ink() % 2 ? 255 : ink()) : 0;
                w.coverage[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] = c;
                uint8_t* l = kaleid::surface_pixel(w.layer, x, y);
                l[0] = l[1] = l[2] = c;
            }
    state->effects.blank = 0;

    std::vector<uint8_t> from(state->screen.display.pixels.size()), to(from.size());
    volatile uint8_t sink = 0;
    auto copy = [&] {
        std::memcpy(to.data(), from.data(), to.size());
        sink = sink + to[to.size() / 2];
    };
    // Beside a memcpy of one screen.
    auto beside_memcpy = [&](int rounds, auto f) { return kaleid::bench::best_in_turns(5, 200, copy, rounds, f); };
    auto report = [](const char* what, const kaleid::bench::InTurns& t, double per, const char* goal) {
        std::printf("%-22s %8.3f ms  (%.1f memcpys of %.3f ms, goal %s)\n", what, t.measured / per * 1e3,
                    t.ratio() / per, t.baseline * 1e3, goal);
    };
    const kaleid::bench::InTurns full = beside_memcpy(refresh_only ? 2000 : 50, [&] { kaleid::refresh(*state, nullptr); });
    report("full refresh", full, 1, "8");
    if (refresh_only) return 0;
    // The same refresh with the negative and the tinted monochrome filter on:
    // what the filters add to it.
    state->filters.negative_mode = kaleid::NegativeBeforeTint;
    state->filters.monochrome_on = true;
    state->filters.monochrome_tint = {255, 224, 176};
    const kaleid::bench::InTurns filtered = beside_memcpy(50, [&] { kaleid::refresh(*state, nullptr); });
    state->filters = kaleid::ScreenFilters{};
    std::printf("%-22s %8.3f ms  (%.1f memcpys added to the full refresh, goal 1.5)\n", "monocro + nega refresh",
                filtered.measured * 1e3, filtered.ratio() - full.ratio());

    // The background under 20, then 1000, alpha sprites of 64 × 64 (each a
    // 128 × 64 picture with its mask), the standing pictures and the window
    // taken away; then one of the 1000 moved by 8 pixels and only its old and
    // new rectangles recomposed.
    std::array<kaleid::StandingPicture, 3> stand = std::move(state->scene.stand);
    for (kaleid::StandingPicture& p : state->scene.stand) p.name.clear();
    w.window_in_scene = false;
    std::mt19937 place(11);
    for (int32_t n = 0; n < 1000; ++n) {
        kaleid::SpriteSlot& slot = state->screen.sprites.slots[static_cast<size_t>(n)];
        kaleid::create_surface(slot.surface, 128, 64);
        fill_noise(slot.surface, static_cast<uint32_t>(100 + n));
        slot.surface.mode = kaleid::TransparencyMode::Alpha;
        slot.tag = "sprite";
        slot.x = static_cast<int32_t>(place() % (Width - 64));
        slot.y = static_cast<int32_t>(place() % (Height - 64));
    }
    auto show_sprites = [&](int32_t count) {
        for (int32_t n = 0; n < 1000; ++n) state->screen.sprites.slots[static_cast<size_t>(n)].visible = n < count;
    };
    show_sprites(20);
    const kaleid::bench::InTurns sprites20 = beside_memcpy(50, [&] { kaleid::refresh(*state, nullptr); });
    show_sprites(1000);
    const kaleid::bench::InTurns sprites1000 = beside_memcpy(10, [&] { kaleid::refresh(*state, nullptr); });
    kaleid::SpriteSlot& moved = state->screen.sprites.slots[500];
    int32_t step = 8;
    const kaleid::bench::InTurns move_one = beside_memcpy(200, [&] {
        state->screen.dirty = {};
        kaleid::mark_sprite(*state, moved);
        moved.x += step, moved.y += step;
        step = -step;
        kaleid::mark_sprite(*state, moved);
        const kaleid::DirtyRect d = state->screen.dirty;
        kaleid::PixelRect r{d.left, d.top, d.right, d.bottom};
        kaleid::refresh(*state, &r);
    });
    report("20 alpha sprites", sprites20, 1, "10");
    report("1000 alpha sprites", sprites1000, 1, "60");
    report("one sprite moved", move_one, 1, "its two rectangles only");
    // A hand-drawn frame: the background into the display picture, 50 of the
    // sprites drawn over it (drawbg, drawsp) and the display shown (draw).
    const kaleid::bench::InTurns drawn_frame = beside_memcpy(50, [&] {
        kaleid::ScreenState& screen = state->screen;
        kaleid::copy_surface_area(screen.background, screen.display, {0, 0, Width - 1, Height - 1}, 0, 0);
        for (int32_t n = 0; n < 50; ++n) {
            kaleid::SpriteSlot& slot = screen.sprites.slots[static_cast<size_t>(n)];
            kaleid::blit_surface(*state, slot.surface, screen.display, nullptr, slot.x, slot.y);
        }
        kaleid::show_display(*state);
    });
    report("drawsp x 50 + draw", drawn_frame, 1, "12");
    for (int32_t n = 0; n < 1000; ++n) {
        kaleid::SpriteSlot& slot = state->screen.sprites.slots[static_cast<size_t>(n)];
        kaleid::surface_reset(slot.surface);
        slot.tag.clear();
        slot.visible = false;
    }
    state->scene.stand = std::move(stand);
    w.window_in_scene = true;
    // Effects on the virtual clock take every one of their frames: 255 for
    // the fade, 511 for the soft wipe.
    const kaleid::bench::InTurns fade = beside_memcpy(1, [&] { kaleid::run_effect(*state, 10, 1000, {}, nullptr); });
    const kaleid::bench::InTurns wipe = beside_memcpy(1, [&] { kaleid::run_effect(*state, 18, 1000, "grad.bmp", nullptr); });
    // A second of engine time spent in an effect on the virtual clock,
    // headless: what it costs in real time (goal: well under 100 ms).
    kaleid::PixelRect dot{0, 0, 0, 0};
    const kaleid::bench::InTurns second_dot = beside_memcpy(3, [&] { kaleid::run_effect(*state, 10, 1000, {}, &dot); });
    state->backend = headless.get();
    const kaleid::bench::InTurns fade_headless = beside_memcpy(3, [&] { kaleid::run_effect(*state, 10, 1000, {}, nullptr); });
    const kaleid::bench::InTurns wipe_headless =
        beside_memcpy(3, [&] { kaleid::run_effect(*state, 18, 1000, "grad.bmp", nullptr); });
    state->screen.work.pixels.assign(state->screen.work.pixels.size(), 0);
    report("cross-fade frame", fade, 255, "4");
    report("soft wipe frame", wipe, 511, "4");
    std::printf("1000 ms fade, one pixel %7.3f ms real time, every frame drawn (the clock's own cost)\n",
                second_dot.measured * 1e3);
    std::printf("1000 ms fade, screen    %7.3f ms real time, every frame drawn\n", fade.measured * 1e3);
    std::printf("headless 1000 ms fade   %7.3f ms real time (goal: well under 100 ms)\n", fade_headless.measured * 1e3);
    std::printf("headless 1000 ms wipe   %7.3f ms real time (goal: well under 100 ms)\n", wipe_headless.measured * 1e3);
    std::remove("grad.bmp");
    if (::chdir("/") != 0 || ::rmdir(dir) != 0) std::perror(dir);
    (void)sink;
    return 0;
}
