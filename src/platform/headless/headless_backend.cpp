// The display-less backend: a virtual clock that moves only when the engine
// sleeps, scripted input, and message boxes answered from the input file. Runs
// are deterministic, and an hour of engine time in a wait costs milliseconds.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"
#include "platform/headless/input_script.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/text_codec.h"

namespace kaleid {
namespace {

// Everything runs on the engine's own thread: sleep_ms moves the clock, and pump_events then turns
// whatever has fallen due into messages. Nothing else advances time, so a wait must go through
// sleep_ms or busy_tick to make progress.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const BackendOptions& options, InputScript script)
        : options_(options), script_(std::move(script)), sound_(mixer_) { fullscreen_ = options.fullscreen; }

    // Finished in the destructor body, while the mixer and the other members still exist.
    ~HeadlessBackend() override { sound_.finish(); }

    // Kept apart from the constructor so that a recording that cannot be opened comes back as
    // false with a message. Without a recording file it succeeds and leaves `error` alone.
    bool start_recording(std::string* error) {
        return options_.record_audio_file.empty() || sound_.record_to(options_.record_audio_file, error);
    }

    int64_t now_ms() override { return clock_ms_; }

    // A zero or negative sleep leaves the clock where it is but still checks the time limit and
    // pumps events. The order matters: the clock moves first, so sound, limit and events all see
    // the new time.
    void sleep_ms(int32_t ms) override {
        if (ms > 0) clock_ms_ += ms;
        // The sound of the time that passed is mixed before a time limit ends
        // the run, so a recording covers the whole run.
        sound_.advance_to(clock_ms_);
        run_sound_passes(ms);
        // A negative limit means none. With a limit of 1000, the sleep that brings the clock to
        // 1000 throws before pumping, so events due at 1000 are not delivered by that call.
        if (options_.max_time_ms >= 0 && clock_ms_ >= options_.max_time_ms)
            throw StopRequest{StopReason::Timeout};
        pump_events(queue_);
    }

    // Costs one virtual millisecond, so that a loop that polls without sleeping still sees time
    // pass and gets its input.
    void busy_tick() override { sleep_ms(1); }

    // A stop signal comes first, then the scripted events, then the timer. The signal's Close
    // carries CloseConfirmed, while a scripted Close is posted with 0.
    void pump_events(MessageQueue& queue) override {
        if (take_stop_signal()) post_message(queue, {MessageKind::Close, 0, 0, CloseConfirmed});
        // Relies on the events being sorted by time, since it stops at the first one still in the
        // future. A long sleep delivers all events it passed in one go, in order.
        while (next_event_ < script_.events.size() && script_.events[next_event_].time_ms <= clock_ms_)
            deliver(script_.events[next_event_++], queue);
        if (clock_ms_ >= next_timer_ms_) {
            // The next deadline is the following multiple of 10: at 37 it becomes 40, at 40 it
            // becomes 50. A sleep of 1000 ms therefore gives one timer message, not a hundred.
            next_timer_ms_ = clock_ms_ - clock_ms_ % 10 + 10;
            // No second timer is queued while one is waiting, so an engine slow to read its queue
            // does not collect a backlog. The deadline has moved on either way.
            if (!has_message(queue, MessageKind::Timer)) post_message(queue, {MessageKind::Timer, 0, 0, 1});
        }
    }

    MessageQueue& queue() override { return queue_; }

    // The range check comes before the array access, so a key number out of range simply reads as
    // not pressed.
    bool key_down(int32_t vk) override { return vk >= 0 && vk < vk::KeyCount && keys_[vk]; }
    bool has_focus() override { return true; }

    void open_window(int32_t, int32_t, std::string_view) override {}
    void resize_window(int32_t, int32_t) override {}
    void set_title(std::string_view) override {}
    void present(const PixelView&, const PixelRect&) override { ++presents_; }
    bool shows_frames() override { return options_.draw_every_frame; }
    void set_cursor_visible(bool) override {}
    void mouse_position(int32_t& x, int32_t& y) override {
        x = pointer_x_;
        y = pointer_y_;
    }
    // Posts the move as well, so code that follows the pointer through messages agrees with
    // mouse_position.
    void warp_mouse(int32_t x, int32_t y) override {
        pointer_x_ = x;
        pointer_y_ = y;
        post_message(queue_, {MessageKind::MouseMove, x, y, 0});
    }

    MessageBoxAnswer message_box(std::string_view title, std::string_view text, MessageBoxButtons buttons,
                                 MessageBoxIcon) override {
        std::cerr << title << "\n" << text << "\n" << std::flush;
        // Used when the script has no answers left: the agreeing answer for the kind of box.
        MessageBoxAnswer fallback = buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
        if (next_answer_ >= script_.answers.size()) return fallback;
        // Each box uses up one answer, which is fitted to the buttons shown. On a Yes/No box "ok"
        // counts as Yes and "cancel" as No; on other boxes "yes" counts as Ok and "no" as Cancel.
        switch (script_.answers[next_answer_++]) {
            case InputAnswer::Yes: return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
            case InputAnswer::Ok: return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
            case InputAnswer::No: return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Cancel;
            case InputAnswer::Cancel: return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Cancel;
        }
        return fallback;
    }

    bool confirm_close(std::string_view, std::string_view) override { return true; }

    // Nothing draws them; the engine keeps its own record of what it asked for.
    void set_cursor_image(const CursorImage*) override {}
    void set_menu_bar(const MenuBar&) override {}
    bool set_fullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    bool is_fullscreen() override { return fullscreen_; }
    void minimize_window() override {}

    void report_fatal(std::string_view title, std::string_view text) override {
        std::cerr << title << "\n" << text << "\n" << std::flush;
    }

    void waiting_for_click() override {
        if (!options_.auto_click) return;
        // A button release still in the queue means a click is already on its way, so repeated
        // calls during one wait do not pile up clicks.
        if (has_message(queue_, MessageKind::LeftUp)) return;
        post_message(queue_, {MessageKind::LeftDown, pointer_x_, pointer_y_, 0});
        post_message(queue_, {MessageKind::LeftUp, pointer_x_, pointer_y_, 0});
    }

    void waiting_for_click_at(int32_t x, int32_t y) override {
        if (!options_.auto_click) return;
        // Tested here as well as in waiting_for_click, because the pointer must not move when no
        // new click will follow.
        if (has_message(queue_, MessageKind::LeftUp)) return;
        pointer_x_ = x;
        pointer_y_ = y;
        post_message(queue_, {MessageKind::MouseMove, x, y, 0});
        waiting_for_click();
    }

    void click_at(int32_t x, int32_t y) override {
        // Set before the base class takes over, so code run from there already reads the new
        // position.
        pointer_x_ = x;
        pointer_y_ = y;
        Backend::click_at(x, y);
    }

    AudioMixer& audio() override { return mixer_; }

    void start_sound_passes(SoundPass pass) override {
        // The first pass stays until stop_sound_passes clears it; one offered in the meantime is
        // dropped.
        if (!sound_pass_) sound_pass_ = std::move(pass);
    }
    void stop_sound_passes() override { sound_pass_ = nullptr; }

private:
    // One pass for each millisecond that passed, as the thread would have
    // taken, until a pass finds nothing to watch.
    void run_sound_passes(int32_t ms) {
        // A pass that returns false ends the loop for this sleep only. It stays installed and is
        // tried again at the next one.
        for (int32_t i = 0; sound_pass_ && i < ms; ++i)
            if (!sound_pass_()) break;
    }

    void move_pointer(const InputEvent& e, MessageQueue& queue) {
        // An event without a position acts where the pointer already is, and no move is posted for
        // it.
        if (!e.has_position) return;
        pointer_x_ = e.x;
        pointer_y_ = e.y;
        post_message(queue, {MessageKind::MouseMove, pointer_x_, pointer_y_, 0});
    }

    void deliver(const InputEvent& e, MessageQueue& queue) {
        // Reads the pointer when called, so move_pointer has to come first for a button message to
        // carry the event's own position.
        auto post = [&](MessageKind kind, int32_t param = 0) {
            post_message(queue, {kind, pointer_x_, pointer_y_, param});
        };
        switch (e.kind) {
            // Down and up are posted together and keys_ is not touched, so key_down never reports
            // the button for a click. A script that needs it held uses press and release.
            case InputEventKind::Click:
                move_pointer(e, queue);
                post(MessageKind::LeftDown);
                post(MessageKind::LeftUp);
                break;
            case InputEventKind::RightClick:
                move_pointer(e, queue);
                post(MessageKind::RightDown);
                post(MessageKind::RightUp);
                break;
            case InputEventKind::Press:
                move_pointer(e, queue);
                keys_[vk::LeftButton] = true;
                post(MessageKind::LeftDown);
                break;
            case InputEventKind::Release:
                move_pointer(e, queue);
                keys_[vk::LeftButton] = false;
                post(MessageKind::LeftUp);
                break;
            case InputEventKind::Move: move_pointer(e, queue); break;
            case InputEventKind::Key:
                post(MessageKind::KeyDown, e.key);
                post_character(e.key, queue);
                post(MessageKind::KeyUp, e.key);
                break;
            case InputEventKind::KeyDown:
                // The index is within keys_ because the parser takes key codes from key_from_name,
                // whose highest is F12, 0x7B.
                keys_[e.key] = true;
                post(MessageKind::KeyDown, e.key);
                post_character(e.key, queue);
                break;
            case InputEventKind::KeyUp:
                keys_[e.key] = false;
                post(MessageKind::KeyUp, e.key);
                break;
            case InputEventKind::Wheel: post(MessageKind::Wheel, e.key); break;
            case InputEventKind::Text: post_text(e.text, queue); break;
            case InputEventKind::Close: post(MessageKind::Close); break;
            case InputEventKind::Menu: post(MessageKind::Command, e.key); break;
        }
    }

    // A key that types a character also sends it, as a Windows window
    // gets WM_CHAR after the key-down.
    void post_character(int32_t key, MessageQueue& queue) {
        // Zero stands for no character, as with arrows and function keys. Letters come out in
        // lower case whether or not Shift is held; digits need no conversion, as the code of '7'
        // is 0x37 in both sets.
        int32_t ch = 0;
        if (key == vk::Return) ch = '\r';
        else if (key == vk::Space) ch = ' ';
        else if (key == vk::Tab) ch = '\t';
        else if (key == vk::Escape) ch = 0x1B;
        else if (key >= vk::LetterA && key < vk::LetterA + 26) ch = 'a' + (key - vk::LetterA);
        else if (key >= vk::Digit0 && key < vk::Digit0 + 10) ch = key;
        if (ch) post_message(queue, {MessageKind::Char, pointer_x_, pointer_y_, ch});
    }

    // Sends one Char message for each code point, with no key messages around it. The first byte
    // gives the length and the top bits, and each further byte adds six: C3 A9 gives 3, then 3 ×
    // 64 + 41 = 233, which is é.
    void post_text(const std::string& utf8, MessageQueue& queue) {
        for (size_t i = 0; i < utf8.size();) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            int32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            // The bound on i + k keeps a sequence cut off at the end of the string from reading
            // past it.
            for (int k = 1; k < len && i + k < utf8.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            i += len;
            post_message(queue, {MessageKind::Char, pointer_x_, pointer_y_, cp});
        }
    }

    BackendOptions options_;
    InputScript script_;
    // Index of the next event to deliver; it only grows, so an event is delivered once.
    size_t next_event_ = 0;
    size_t next_answer_ = 0;
    int64_t clock_ms_ = 0;
    int64_t next_timer_ms_ = 10;
    int64_t presents_ = 0;
    int32_t pointer_x_ = 0, pointer_y_ = 0;
    bool fullscreen_ = false;
    // Buttons and keys held down by the script, indexed by virtual-key code.
    std::array<bool, vk::KeyCount> keys_{};
    MessageQueue queue_;
    // Must be declared before sound_, which is constructed from it and has to be destroyed first.
    AudioMixer mixer_;
    ClockedAudio sound_;
    SoundPass sound_pass_;
};

}  // namespace

// Without an input file the script stays empty: no events, and message boxes get their default
// answers. On failure the result is nullptr, and `error` is written only if the caller gave one.
std::unique_ptr<Backend> make_headless_backend(const BackendOptions& options, std::string* error) {
    InputScript script;
    if (!options.input_file.empty()) {
        std::ifstream in(options.input_file, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read the input file " + options.input_file;
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        if (!parse_input_script(text.str(), script, why)) {
            if (error) *error = options.input_file + ": " + why;
            return nullptr;
        }
    }
    auto backend = std::make_unique<HeadlessBackend>(options, std::move(script));
    if (!backend->start_recording(error)) return nullptr;
    return backend;
}

}  // namespace kaleid
