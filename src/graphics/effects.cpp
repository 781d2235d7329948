#include "graphics/effects.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "engine/errors.h"
#include "engine/host.h"
#include "engine/readers.h"
#include "graphics/animation.h"
#include "graphics/blend.h"
#include "graphics/blit.h"
#include "graphics/fade_bytes.h"
#include "graphics/floor.h"
#include "graphics/images.h"
#include "graphics/scene.h"
#include "graphics/screen.h"
#include "platform/messages.h"

namespace kaleid {
namespace {

// One run of an effect: its rectangle (inclusive, within the screen), the
// screen size and the duration after speed and skipping.
struct Run {
    GraphicsFloor& state;
    int32_t L, T, R, B;
    int32_t W, H;
    int64_t d;
    Surface& display() { return state.screen.display; }
    Surface& compose() { return state.screen.compose; }
    Surface& work() { return state.screen.work; }
    Surface& window() { return state.screen.window_buffer; }
};

int64_t now(GraphicsFloor& state) { return state.backend->now_ms(); }

// The frames of an effect whose every frame follows from the pictures and
// its own level alone. Where nothing shows the frames (headless), a frame is
// drawn only once it is looked at: the effect's end shows the new picture in
// any case, and a run that stops inside the effect (a time limit, a closed
// window) draws the frame it stopped at on its way out, so the window, and
// the screenshot, are what they are with every frame drawn. The effect still
// takes every step, presents included.
class Frames {
public:
    explicit Frames(const Run& run)
        : shown_(run.state.backend->shows_frames()), unwinding_(std::uncaught_exceptions()) {}
    // Leaving the effect by a stop: the frame it stopped at. (So a Frames
    // comes after every local its frames read.)
    ~Frames() {
        if (unseen_ && std::uncaught_exceptions() > unwinding_) unseen_();
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    void draw(std::function<void()> frame) {
        if (shown_)
            frame();
        else
            unseen_ = std::move(frame);
    }

private:
    bool shown_;
    int unwinding_;
    std::function<void()> unseen_;
};

// Handles one waiting message without sleeping, so that a step that is
// behind does not fall further behind.
void pump_messages(GraphicsFloor& state) {
    MessageQueue& queue = state.backend->queue();
    state.backend->pump_events(queue);
    Message message;
    if (take_message(queue, message)) state.host->window_procedure(state, message);
    animate_layers(state);
}

// Sleeps through the waits' 2 ms steps up to the deadline; a deadline in the
// past returns at once.
void sleep_until(GraphicsFloor& state, int64_t deadline) {
    for (int64_t left = deadline - now(state); left > 0; left = deadline - now(state)) {
        if (left >= 2)
            pump_one(state);
        else
            state.backend->sleep_ms(static_cast<int32_t>(left));
    }
}

void pause(GraphicsFloor& state, int64_t ms) {
    if (ms > 0) sleep_until(state, now(state) + ms);
}

// Copies an inclusive rectangle between two screen-sized 24-bit surfaces.
void copy_rect(const Surface& src, Surface& dst, int32_t l, int32_t t, int32_t r, int32_t b) {
    copy_surface_area(src, dst, {l, t, r, b}, l, t);
}

void present(Run& run, int32_t l, int32_t t, int32_t r, int32_t b) {
    present_window(run.state, {l, t, r, b});
}

// The new picture straight to the window over a rectangle.
void show_new(Run& run, int32_t l, int32_t t, int32_t r, int32_t b) {
    copy_rect(run.compose(), run.window(), l, t, r, b);
}

void show_area_of(Run& run, const Surface& src) {
    copy_rect(src, run.window(), run.L, run.T, run.R, run.B);
    present(run, run.L, run.T, run.R, run.B);
}

// A fixed-step effect's step: draw, take messages, sleep only when ahead.
template <class Draw>
void timed_step(Run& run, int64_t step_ms, Draw draw) {
    int64_t start = now(run.state);
    draw();
    pump_messages(run.state);
    sleep_until(run.state, start + step_ms);
}

void blinds(Run& run, bool columns, bool forward) {
    for (int32_t i = 0; i < 16; ++i) {
        int32_t k = forward ? i : 15 - i;
        timed_step(run, run.d / 16, [&] {
            if (columns) {
                for (int32_t x = run.L + k; x <= run.R; x += 16) show_new(run, x, run.T, x, run.B);
            } else {
                for (int32_t y = run.T + k; y <= run.B; y += 16) show_new(run, run.L, y, run.R, y);
            }
            present(run, run.L, run.T, run.R, run.B);
        });
    }
}

void soft_wipe(Run& run, bool columns, bool forward) {
    const int64_t size = columns ? run.W : run.H;
    const int64_t step = columns ? (size * run.d / 640) / 48 : (size * run.d / 480) / 42;
    const int64_t last = columns ? size * 1170 / 640 - 1 : size * 1010 / 480 - 1;
    const int32_t lo = columns ? run.L : run.T, hi = columns ? run.R : run.B;
    auto draw = [&](int64_t pos) {
        for (int64_t i = 0; i < 24; ++i) {
            int64_t v = pos - 23 * i;
            if (v < lo || v > hi) continue;
            int32_t p = static_cast<int32_t>(v);
            if (columns)
                show_new(run, p, run.T, p, run.B);
            else
                show_new(run, run.L, p, run.R, p);
        }
        present(run, run.L, run.T, run.R, run.B);
    };
    if (forward) {
        for (int64_t pos = 0; pos <= last; pos += 24) timed_step(run, step, [&] { draw(pos); });
    } else {
        for (int64_t pos = last; pos >= 0; pos -= 24) timed_step(run, step, [&] { draw(pos); });
    }
}

// The next level of a timed effect that moves through `levels` levels over
// the duration: as far as the time since `t0` has gone, at least one, and
// when the effect is ahead of its time it sleeps until the next level is due.
// Counting from the effect's start keeps the whole duration however the
// frames fall.
int32_t next_level(Run& run, int64_t t0, int32_t level, int32_t levels) {
    int64_t due = t0 + (int64_t{level} + 1) * run.d / levels;
    if (now(run.state) < due) sleep_until(run.state, due);
    int64_t reached = (now(run.state) - t0) * levels / std::max<int64_t>(run.d, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(reached, int64_t{level} + 1, levels));
}

// Each frame takes the bytes of one parity to the new level and leaves the
// others at the level before. What they hold is computed again from that
// level (level 0 gives the old byte itself) rather than kept in a snapshot in
// WorkSurface and read back, and the frame goes straight to the window
// buffer: a frame then reads two surfaces and writes one, where the snapshot
// would read three and write two, and a frame of a screen's size waits for
// memory more than for arithmetic. WorkSurface is scratch that every other
// user fills before reading, so nothing sees the difference.
void cross_fade(Run& run) {
    if (run.d <= 0) return;  // nothing to fade through: the end step shows it
    const int64_t t0 = now(run.state);
    Frames frames(run);
    uint16_t a = 1, before = 0;
    for (int32_t frame = 0;; ++frame) {
        // One byte parity a frame, counted along the row; the first frame
        // the even bytes.
        const FadeLevels levels = frame & 1 ? FadeLevels{before, a} : FadeLevels{a, before};
        frames.draw([&run, levels] {
            for (int32_t y = run.T; y <= run.B; ++y)
                fade_bytes(surface_pixel(run.window(), 0, y), surface_pixel(run.compose(), 0, y),
                           surface_pixel(run.display(), 0, y), run.L * 3, run.R * 3 + 3, levels);
        });
        present(run, run.L, run.T, run.R, run.B);
        pump_messages(run.state);
        if (a == 255) break;
        before = a;
        a = static_cast<uint16_t>(std::min(next_level(run, t0, a, 256), 255));
    }
}

void scroll_rows(Surface& s, int32_t dy) {  // positive: down
    const size_t bytes = static_cast<size_t>(s.width) * 3;
    if (dy > 0) {
        for (int32_t y = s.height - 1; y >= dy; --y) std::memcpy(surface_pixel(s, 0, y), surface_pixel(s, 0, y - dy), bytes);
    } else {
        for (int32_t y = 0; y < s.height + dy; ++y) std::memcpy(surface_pixel(s, 0, y), surface_pixel(s, 0, y - dy), bytes);
    }
}

void scroll_columns(Surface& s, int32_t dx) {  // positive: right
    const size_t bytes = static_cast<size_t>(s.width - std::abs(dx)) * 3;
    for (int32_t y = 0; y < s.height; ++y) {
        uint8_t* row = surface_pixel(s, 0, y);
        if (dx > 0)
            std::memmove(row + dx * 3, row, bytes);
        else
            std::memmove(row, row - dx * 3, bytes);
    }
}

void scroll(Run& run, int32_t type) {
    const int32_t W = run.W, H = run.H;
    const bool horizontal = type == 11 || type == 12;
    const int64_t step = horizontal ? (int64_t{W} * run.d / 640) / 80 : (int64_t{H} * run.d / 480) / 80;
    auto frame = [&](int32_t pos) {
        timed_step(run, step, [&] {
            Surface& win = run.window();
            if (type == 11) {
                scroll_columns(win, 8);
                for (int32_t y = 0; y < H; ++y) std::memcpy(surface_pixel(win, 0, y), surface_pixel(run.compose(), pos, y), 24);
            } else if (type == 12) {
                scroll_columns(win, -8);
                for (int32_t y = 0; y < H; ++y)
                    std::memcpy(surface_pixel(win, W - 8, y), surface_pixel(run.compose(), pos, y), 24);
            } else if (type == 13) {
                scroll_rows(win, 6);
                for (int32_t i = 0; i < 6; ++i)
                    std::memcpy(surface_pixel(win, 0, i), surface_pixel(run.compose(), 0, pos + i), static_cast<size_t>(W) * 3);
            } else {
                scroll_rows(win, -6);
                for (int32_t i = 0; i < 6; ++i)
                    std::memcpy(surface_pixel(win, 0, H - 6 + i), surface_pixel(run.compose(), 0, pos + i), static_cast<size_t>(W) * 3);
            }
            present(run, 0, 0, W - 1, H - 1);
        });
    };
    if (W < 8 || H < 6) return;
    if (type == 11) for (int32_t pos = W - 8; pos >= 0; pos -= 8) frame(pos);
    if (type == 12) for (int32_t pos = 0; pos < W - 7; pos += 8) frame(pos);
    if (type == 13) for (int32_t pos = H - 6; pos >= 0; pos -= 6) frame(pos);
    if (type == 14) for (int32_t pos = 0; pos <= H - 6; pos += 6) frame(pos);
}

// The mask tiled over WorkSurface from its top-left corner; the blue byte of
// each pixel is the mask value there.
void tile_mask(Run& run, std::string_view image) {
    Surface mask;
    load_image(run.state, mask, image);
    mask.mode = TransparencyMode::Copy;
    const int32_t mw = cell_width(mask), mh = mask.height;
    fill_surface(run.work(), 0);
    // A picture with nothing to draw would tile forever; black reveals at once.
    if (mw <= 0 || mh <= 0 || !surface_has_image(mask)) return;
    for (int32_t x = 0; x < run.W; x += mw)
        for (int32_t y = 0; y < run.H; y += mh) blit_surface(run.state, mask, run.work(), nullptr, x, y);
}

void mask_wipe(Run& run, std::string_view image) {
    tile_mask(run, image);
    const int64_t t0 = now(run.state);
    Frames frames(run);
    // A frame at t turns every pixel whose mask is t or less, so the frame
    // at t is the same however many frames before it were drawn.
    for (int32_t t = 1; t < 255;) {
        frames.draw([&run, t] {
            for (int32_t y = run.T; y <= run.B; ++y) {
                uint8_t* m = surface_pixel(run.work(), run.L, y);
                uint8_t* o = surface_pixel(run.display(), run.L, y);
                const uint8_t* n = surface_pixel(run.compose(), run.L, y);
                for (int32_t x = 0; x <= run.R - run.L; ++x, m += 3, o += 3, n += 3) {
                    if (m[0] > t) continue;
                    o[0] = n[0], o[1] = n[1], o[2] = n[2];
                    m[0] = 255;
                }
            }
            copy_rect(run.display(), run.window(), run.L, run.T, run.R, run.B);
        });
        present(run, run.L, run.T, run.R, run.B);
        pump_messages(run.state);
        t = next_level(run, t0, t, 256);
    }
}

// A pixel at e = t − mask ≤ 0 has not changed yet and so still holds the old
// picture, and one past 254 took the new picture the frame it got there and
// keeps it: so every frame can compute every pixel of the area from the two
// pictures and the mask alone, one loop over bytes without branches, instead
// of keeping a done-flag per pixel. The mask is spread first over the three
// bytes of its pixel in WorkSurface, which is scratch. A run of bytes whose
// mask values all lie at or above t, or all at or below the t − 255 of the
// frame drawn before, gives what it gave that frame (at first: the display,
// which the window is brought to) and is passed over: a mask sweeps across the
// screen, so most of the area is either not reached yet or done.
void soft_mask_wipe(Run& run, std::string_view image) {
    tile_mask(run, image);
    const Surface old = run.display();
    constexpr int32_t Span = 96;  // bytes: 32 pixels
    const int32_t bytes = (run.R - run.L + 1) * 3, runs = (bytes + Span - 1) / Span;
    struct Range {
        uint8_t low = 255, high = 0;
    };
    std::vector<Range> ranges(static_cast<size_t>(runs) * static_cast<size_t>(run.B - run.T + 1));
    for (int32_t y = run.T; y <= run.B; ++y) {
        uint8_t* m = surface_pixel(run.work(), run.L, y);
        Range* r = &ranges[static_cast<size_t>(y - run.T) * static_cast<size_t>(runs)];
        for (int32_t k = 0; k < bytes; k += 3) {
            m[k + 1] = m[k + 2] = m[k];
            Range& range = r[k / Span];
            range.low = std::min(range.low, m[k]);
            range.high = std::max(range.high, m[k]);
        }
    }
    copy_rect(run.display(), run.window(), run.L, run.T, run.R, run.B);
    const int64_t t0 = now(run.state);
    // The run skipping compares with the last frame drawn.
    int32_t drawn = -1000;
    Frames frames(run);  // after all its frames read, so that it goes first
    for (int32_t t = 1; t < 512;) {
        frames.draw([&, t] {
            for (int32_t y = run.T; y <= run.B; ++y) {
                const Range* r = &ranges[static_cast<size_t>(y - run.T) * static_cast<size_t>(runs)];
                auto changes = [&](int32_t i) { return t > r[i].low && drawn - r[i].high < 255; };
                for (int32_t i = 0; i < runs;) {
                    if (!changes(i)) {
                        ++i;
                        continue;
                    }
                    const int32_t first = i;
                    while (i < runs && changes(i)) ++i;
                    const int32_t at = run.L * 3 + first * Span,
                                  count = std::min(i * Span, bytes) - first * Span;
                    soft_wipe_bytes(surface_pixel(run.display(), 0, y) + at,
                                    surface_pixel(run.window(), 0, y) + at,
                                    surface_pixel(run.compose(), 0, y) + at, surface_pixel(old, 0, y) + at,
                                    surface_pixel(run.work(), 0, y) + at, count, t);
                }
            }
            drawn = t;
        });
        present(run, run.L, run.T, run.R, run.B);
        pump_messages(run.state);
        t = next_level(run, t0, t, 512);
    }
}

// Covers `dst` with n × n blocks aligned to the picture's bottom-left corner
// (the first stored row), each the colour of `src` at its bottom-left pixel.
void mosaic(const Surface& src, Surface& dst, int32_t n) {
    for (int32_t by = 0; by < dst.height; by += n) {
        for (int32_t bx = 0; bx < dst.width; bx += n) {
            const uint8_t* c = src.pixels.data() + static_cast<size_t>(by) * src.stride + static_cast<size_t>(bx) * 3;
            const uint8_t b = c[0], g = c[1], r = c[2];
            const int32_t ey = std::min(by + n, dst.height), ex = std::min(bx + n, dst.width);
            for (int32_t row = by; row < ey; ++row) {
                uint8_t* d = dst.pixels.data() + static_cast<size_t>(row) * dst.stride + static_cast<size_t>(bx) * 3;
                for (int32_t x = bx; x < ex; ++x, d += 3) d[0] = b, d[1] = g, d[2] = r;
            }
        }
    }
}

void mosaic_frames(Run& run, const Surface& src, bool growing) {
    static constexpr int32_t sizes[] = {5, 10, 20, 40, 80, 160};
    for (int32_t i = 0; i < 6; ++i) {
        timed_step(run, run.d / 10, [&] {
            mosaic(src, run.display(), sizes[growing ? i : 5 - i]);
            copy_rect(run.display(), run.window(), 0, 0, run.W - 1, run.H - 1);
            present(run, 0, 0, run.W - 1, run.H - 1);
        });
    }
}

void hold(Run& run) {
    copy_rect(run.display(), run.work(), 0, 0, run.W - 1, run.H - 1);
    for (int32_t i = 0; i < 10; ++i) {
        timed_step(run, run.d / 10, [&] {
            MessageQueue& queue = run.state.backend->queue();
            Message message;
            for (int32_t row = 0; row < run.H && take_message(queue, message); ++row)
                run.state.host->window_procedure(run.state, message);
            copy_rect(run.display(), run.window(), 0, 0, run.W - 1, run.H - 1);
            copy_rect(run.display(), run.work(), 0, 0, run.W - 1, run.H - 1);
            present(run, 0, 0, run.W - 1, run.H - 1);
        });
    }
}

// Type 99: the library draws the transition; the engine only sees that the
// new picture is shown afterwards, whatever the library did.
void library_effect(GraphicsFloor& state, int32_t duration, std::string_view library, const PixelRect* rect,
                    bool skipping) {
    EffectState& fx = state.effects;
    const int32_t W = state.script.screen_width, H = state.script.screen_height;
    PixelRect r = rect ? *rect : PixelRect{0, 0, W - 1, H - 1};
    r.left = std::clamp(r.left, 0, W - 1);
    r.right = std::clamp(r.right, 0, W - 1);
    r.top = std::clamp(r.top, 0, H - 1);
    r.bottom = std::clamp(r.bottom, 0, H - 1);
    int32_t d = duration;
    if (fx.speed == 1) d /= 2;
    if (skipping && !fx.cut) d /= 8;
    if (!rect_empty(r) && !state.host->run_effect_library(state, library, r, d))
        report_error(state, "エラー", msg("エフェクトに指定したDLLが不正です"));
    state.screen.dirty = DirtyRect{};
    if (rect_empty(r)) return;
    copy_rect(state.screen.compose, state.screen.display, r.left, r.top, r.right, r.bottom);
    copy_rect(state.screen.display, state.screen.window_buffer, r.left, r.top, r.right, r.bottom);
    present_window(state, r);
    pause(state, fx.blank);
}

PixelRect dirty_as_rect(const DirtyRect& d) { return {d.left, d.top, d.right, d.bottom}; }

}  // namespace

void run_effect(GraphicsFloor& state, int32_t type, int32_t duration, std::string_view image, const PixelRect* rect) {
    EffectState& fx = state.effects;
    const bool skipping = state.host->is_skipping(state);
    if (type == 99 && !(fx.speed == 2 || (fx.cut && skipping)))
        return library_effect(state, duration, image, rect, skipping);
    if (type == -1) report_error(state, "エラー", msg("未定義のエフェクトを使いました"));
    if (type == 0) return;
    const int32_t W = state.script.screen_width, H = state.script.screen_height;
    PixelRect r = rect ? *rect : PixelRect{0, 0, W - 1, H - 1};
    state.screen.dirty = DirtyRect{};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, W - 1);
    r.bottom = std::min(r.bottom, H - 1);
    if (rect_empty(r)) return;
    int64_t d = duration;
    if (fx.speed == 1) d /= 2;
    if (fx.speed == 2) type = 1;
    if (skipping) {
        if (fx.cut)
            type = 1;
        else
            d /= 8;
    }
    d = std::max<int64_t>(d, 0);
    Run run{state, r.left, r.top, r.right, r.bottom, W, H, d};
    switch (type) {
        case 1: break;
        case 2: case 3: blinds(run, true, type == 2); break;
        case 4: case 5: blinds(run, false, type == 4); break;
        case 6: case 7: soft_wipe(run, true, type == 6); break;
        case 8: case 9: soft_wipe(run, false, type == 8); break;
        case 10: cross_fade(run); break;
        case 11: case 12: case 13: case 14: scroll(run, type); break;
        case 15: mask_wipe(run, image); break;
        case 16: {
            copy_rect(run.display(), run.work(), 0, 0, W - 1, H - 1);
            mosaic_frames(run, run.work(), true);
            pause(state, fx.blank);
            mark_whole_screen(state);
            return;
        }
        case 17: mosaic_frames(run, run.compose(), false); break;
        case 18: soft_mask_wipe(run, image); break;
        case 90:
            hold(run);
            pause(state, fx.blank);
            mark_whole_screen(state);
            return;
        default:
            report_error(state, "エラー", msg("不正なエフェクト番号です。EFFECT命令をチェックしてください。"));
    }
    copy_rect(run.compose(), run.display(), r.left, r.top, r.right, r.bottom);
    show_area_of(run, run.display());
    if (type != 1) pause(state, fx.blank);
}

void show_dirty(GraphicsFloor& state) {
    int32_t n = read_number(state);
    if (take_byte(state, ',')) {
        int32_t duration = read_number(state);
        std::string image;
        if (take_byte(state, ',')) image = read_string(state);
        PixelRect r = dirty_as_rect(state.screen.dirty);
        refresh(state, &r);
        run_effect(state, n, duration, image, &r);
        return;
    }
    if (n == 0) return;
    if (n < 0 || n >= EffectCount) report_error(state, "エラー", msg("未定義のエフェクトを使いました"));
    PixelRect r = dirty_as_rect(state.screen.dirty);
    refresh(state, &r);
    const EffectEntry e = state.effects.table[static_cast<size_t>(n)];
    run_effect(state, e.type, e.duration, e.image, &r);
}

void show_with_window_effect(GraphicsFloor& state, const PixelRect& rect) {
    const EffectEntry e = state.effects.window;
    run_effect(state, e.type, e.duration, e.image, &rect);
}

void show_instant(GraphicsFloor& state, const PixelRect& rect) {
    run_effect(state, 1, 0, {}, &rect);
}

}  // namespace kaleid
