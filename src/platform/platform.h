// The engine's only door to the operating system. Engine code talks to a
// Backend and never learns which one it is: a real window with sound (sdl) or
// the deterministic, display-less one that tests and batch runs use (headless).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu_bar.h"
#include "platform/messages.h"
#include "platform/sound_passes.h"

namespace kaleid {

class AudioMixer;

// A read-only view of 24-bit BGR pixels stored bottom-up, rows padded to 4 bytes:
// the layout of the engine's surfaces, handed over without copying.
struct PixelView {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// Inclusive rectangle in logical screen pixels.
struct PixelRect {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
};

enum class MessageBoxButtons { Ok, YesNo, OkCancel };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

// Why a run stops without a script error; thrown from deep inside waits and
// caught by the top level.
enum class StopReason { End, Closed, Timeout };
struct StopRequest {
    StopReason reason;
};

struct BackendOptions {
    int64_t max_time_ms = -1;  // -1: no limit
    bool auto_click = false;
    std::string input_file;          // headless scripted input
    std::string record_audio_file;   // mix recording (16-bit stereo 44100 Hz WAV)
    int32_t window_scale = 1;        // the window's size in logical screens
    bool fullscreen = false;
    // Headless: draw every frame of an effect as a window would need it, for
    // the benchmarks that time the frames.
    bool draw_every_frame = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    // clock
    virtual int64_t now_ms() = 0;
    // Sleeps, then moves every pending outside event into the queue. The headless
    // backend advances its virtual clock instead. Throws StopRequest on --max-time.
    virtual void sleep_ms(int32_t ms) = 0;
    // Moves pending outside events into the queue without sleeping.
    virtual void pump_events(MessageQueue& queue) = 0;
    virtual MessageQueue& queue() = 0;
    // Called now and then by a script that computes without waiting: takes
    // outside events in. The headless clock counts it as a millisecond of
    // work, so that such a script still meets its input and --max-time.
    virtual void busy_tick() { pump_events(queue()); }

    // keys: Windows virtual-key codes (platform/keys.h), counted only with focus
    virtual bool key_down(int32_t vk) = 0;
    virtual bool has_focus() = 0;

    // display
    virtual void open_window(int32_t width, int32_t height, std::string_view title_utf8) = 0;
    virtual void resize_window(int32_t width, int32_t height) = 0;
    virtual void set_title(std::string_view title_utf8) = 0;
    // Shows the window buffer; `changed` is the part that differs from what was shown.
    virtual void present(const PixelView& window_buffer, const PixelRect& changed) = 0;
    // False where nothing looks at the presented frames (headless): an
    // effect then draws a frame only when it is looked at (graphics/effects).
    virtual bool shows_frames() { return true; }
    virtual void set_cursor_visible(bool visible) = 0;
    // The custom cursor shown over the logical screen; null: the system arrow.
    virtual void set_cursor_image(const CursorImage* image) = 0;
    // The menu bar in a strip above the logical screen (over its top edge in
    // full screen); the logical screen's mouse coordinates never include it.
    virtual void set_menu_bar(const MenuBar& bar) = 0;
    // Desktop full screen with the logical screen scaled and letterboxed, or
    // back to the window; false when the display refused.
    virtual bool set_fullscreen(bool on) = 0;
    virtual bool is_fullscreen() = 0;
    virtual void minimize_window() = 0;
    // The pointer in logical screen coordinates, and moving it there.
    virtual void mouse_position(int32_t& x, int32_t& y) = 0;
    virtual void warp_mouse(int32_t x, int32_t y) = 0;

    // dialogs
    virtual MessageBoxAnswer message_box(std::string_view title_utf8, std::string_view text_utf8,
                                         MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
    // The player asked to close the window: true to close. A scripted close
    // (headless) is its own answer.
    virtual bool confirm_close(std::string_view title_utf8, std::string_view text_utf8) {
        return message_box(title_utf8, text_utf8, MessageBoxButtons::YesNo, MessageBoxIcon::Question) ==
               MessageBoxAnswer::Yes;
    }
    // The last word of a run that ends in an error: the player must see it, and
    // standard error keeps it for whoever started the program.
    virtual void report_fatal(std::string_view title_utf8, std::string_view text_utf8) = 0;

    // Called by every wait that a left click would end; the headless backend
    // answers it with a click under --auto-click.
    virtual void waiting_for_click() = 0;
    // Called by a choice, whose click counts only over an option: the
    // headless backend answers it under --auto-click by moving the pointer
    // to (x, y) and clicking there.
    virtual void waiting_for_click_at(int32_t x, int32_t y) = 0;
    // Moves the pointer to (x, y) and clicks there, whatever --auto-click
    // says: how --choose answers a choice or a button wait.
    virtual void click_at(int32_t x, int32_t y) {
        post_message(queue(), {MessageKind::MouseMove, x, y, 0});
        post_message(queue(), {MessageKind::LeftDown, x, y, 0});
        post_message(queue(), {MessageKind::LeftUp, x, y, 0});
    }

    // audio: the mixer every sound plays through. It always exists: without a
    // sound device its voices still advance with the clock and end on time.
    virtual AudioMixer& audio() = 0;

    // The sound thread (platform/sound_passes.h): `pass` runs about once a
    // millisecond until stop_sound_passes, which returns only once no pass
    // runs any more. Starting it again while it runs changes nothing.
    virtual void start_sound_passes(SoundPass pass) = 0;
    virtual void stop_sound_passes() = 0;
};

// Picks the backend: headless when asked, or when no display can be opened.
std::unique_ptr<Backend> make_sdl_backend(const BackendOptions& options, std::string* error);
std::unique_ptr<Backend> make_headless_backend(const BackendOptions& options, std::string* error);

}  // namespace kaleid
