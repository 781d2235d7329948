#include "graphics/shakes.h"

#include <algorithm>

#include "engine/random.h"
#include "graphics/blit.h"
#include "graphics/floor.h"
#include "graphics/screen.h"

namespace kaleid {
namespace {

int64_t now(GraphicsFloor& state) { return state.backend->now_ms(); }

void present_all(GraphicsFloor& state) {
    const Surface& w = state.screen.window_buffer;
    present_window(state, {0, 0, w.width - 1, w.height - 1});
}

// The window shows DisplaySurface moved by (dx, dy), black where it no longer
// reaches.
void show_display_shifted(GraphicsFloor& state, int64_t dx, int64_t dy) {
    ScreenState& screen = state.screen;
    Surface& window = screen.window_buffer;
    const int64_t w = window.width, h = window.height;
    dx = std::clamp<int64_t>(dx, -w, w);
    dy = std::clamp<int64_t>(dy, -h, h);
    const auto x = static_cast<int32_t>(dx), y = static_cast<int32_t>(dy);
    const auto iw = static_cast<int32_t>(w), ih = static_cast<int32_t>(h);
    // The strips the shifted picture leaves uncovered.
    if (x > 0) surface_fill_rect(window, 0, 0, x, ih, 0);
    if (x < 0) surface_fill_rect(window, iw + x, 0, iw, ih, 0);
    if (y > 0) surface_fill_rect(window, 0, 0, iw, y, 0);
    if (y < 0) surface_fill_rect(window, 0, ih + y, iw, ih, 0);
    copy_surface_area(screen.display, window, {0, 0, iw - 1, ih - 1}, x, y);
    present_all(state);
}

// No messages are taken while the screen shakes: the step only sleeps.
void pad_step(GraphicsFloor& state, int64_t start, int64_t step_ms) {
    while (now(state) - start < step_ms) state.backend->sleep_ms(1);
}

// One swing of a damped shake: 0 up to the reach, back down through 0 to
// minus the reach and up to 0 again, a step every `stride`.
template <class Step>
void swing(int64_t reach, int64_t stride, Step step) {
    int64_t offset = 0;
    for (; offset < reach; offset += stride) step(offset);
    for (; offset > 0; offset -= stride) step(offset);
    for (; offset > -reach; offset -= stride) step(offset);
    for (; offset < 0; offset += stride) step(offset);
}

void damped_shake(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms, bool horizontal) {
    if (amplitude <= 0) return;
    const int64_t n = std::min(amplitude, MaxShakeCycles);
    // Past the cap the swings are spread over the time asked for.
    const int64_t step_ms = int64_t{duration_ms} / (16 * n);
    const int64_t reach_unit = horizontal ? 16 : 12, stride_unit = horizontal ? 4 : 3;
    for (int64_t k = 0; k < n; ++k) {
        swing(reach_unit * (n - k), stride_unit * (n - k), [&](int64_t offset) {
            const int64_t start = now(state);
            show_display_shifted(state, horizontal ? offset : 0, horizontal ? 0 : offset);
            pad_step(state, start, step_ms);
        });
    }
    show_display_shifted(state, 0, 0);
}

// The centred part of DisplaySurface that step i of the white-out zooms into,
// stretched over the whole of `to`.
void zoom_step(const Surface& display, Surface& to, int32_t i) {
    const int64_t W = display.width, H = display.height;
    const int64_t left = W / 2 - (3 * W / 2) / i, top = H / 2 - (3 * H / 2) / i;
    const int64_t w = 3 * W / i, h = 3 * H / i;
    for (int32_t y = 0; y < to.height; ++y) {
        const int64_t sy = std::clamp<int64_t>(top + y * h / to.height, 0, H - 1);
        uint8_t* d = surface_pixel(to, 0, y);
        for (int32_t x = 0; x < to.width; ++x, d += 3) {
            const int64_t sx = std::clamp<int64_t>(left + x * w / to.width, 0, W - 1);
            const uint8_t* s = surface_pixel(display, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

void brighten(Surface& s, int32_t amount) {
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(std::min(255, b + amount));
}

void show_compose(GraphicsFloor& state) {
    ScreenState& screen = state.screen;
    copy_surface_area(screen.compose, screen.window_buffer,
                      {0, 0, screen.compose.width - 1, screen.compose.height - 1}, 0, 0);
    present_all(state);
}

}  // namespace

void quake(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms) {
    // Without an amplitude there is nothing to shake: the display is only shown.
    const int64_t steps = amplitude > 0 ? duration_ms / 100 : 0;
    for (int64_t i = 0; i < steps; ++i) {
        const int64_t start = now(state);
        const int64_t dx = int64_t{amplitude} * (next_random(state) % 7 - 3);
        const int64_t dy = int64_t{amplitude} * (next_random(state) % 7 - 3);
        show_display_shifted(state, dx, dy);
        pad_step(state, start, 100);
    }
    show_display_shifted(state, 0, 0);
}

void quake_horizontal(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms) {
    damped_shake(state, amplitude, duration_ms, true);
}

void quake_vertical(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms) {
    damped_shake(state, amplitude, duration_ms, false);
}

void flush_out(GraphicsFloor& state, int32_t duration_ms) {
    ScreenState& screen = state.screen;
    Surface& work = screen.work;
    copy_surface_area(screen.window_buffer, work, {0, 0, work.width - 1, work.height - 1}, 0, 0);
    const int64_t step_ms = duration_ms / 27;
    const TransparencyMode mode = work.mode;
    const int32_t alpha = work.alpha;
    for (int32_t i = 4; i <= 31; ++i) {
        const int64_t start = now(state);
        zoom_step(screen.display, work, i);
        brighten(work, 8 * i);
        // A quarter of each new frame mixed into the ones before.
        work.mode = TransparencyMode::Copy;
        work.alpha = 64;
        blit_surface(state, work, screen.compose, nullptr, 0, 0);
        show_compose(state);
        pad_step(state, start, step_ms);
    }
    work.mode = mode;
    work.alpha = alpha;
    const uint32_t white = 0xFFFFFF;
    surface_fill_rect(screen.display, 0, 0, screen.display.width, screen.display.height, white);
    surface_fill_rect(screen.compose, 0, 0, screen.compose.width, screen.compose.height, white);
    show_compose(state);
    surface_fill_rect(screen.background, 0, 0, screen.background.width, screen.background.height, white);
}

}  // namespace kaleid
