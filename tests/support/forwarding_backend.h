// A backend that hands every call to another one; tests derive from it to
// watch or steer a few calls of an in-process engine.
#pragma once

#include "platform/platform.h"

namespace kaleid::test {

// Wraps another backend and passes the calls through with their arguments and results unchanged,
// so a derived test class overrides just what it wants to observe or alter. The one answer given
// here instead of by the wrapped backend is that frames are shown. The wrapper keeps no state
// beyond the reference, so the message queue and the mixer that callers get are those of the
// wrapped backend. Calls the wrapped backend makes on itself do not come back through the wrapper,
// so overrides see just the calls made on the wrapper.
class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}
    // Reaches the wrapped backend directly, past any override in a derived class.
    Backend& inner() { return inner_; }

    int64_t now_ms() override { return inner_.now_ms(); }
    void sleep_ms(int32_t ms) override { inner_.sleep_ms(ms); }
    void pump_events(MessageQueue& queue) override { inner_.pump_events(queue); }
    MessageQueue& queue() override { return inner_.queue(); }
    void busy_tick() override { inner_.busy_tick(); }
    bool key_down(int32_t vk) override { return inner_.key_down(vk); }
    bool has_focus() override { return inner_.has_focus(); }
    void open_window(int32_t w, int32_t h, std::string_view title) override { inner_.open_window(w, h, title); }
    void resize_window(int32_t w, int32_t h) override { inner_.resize_window(w, h); }
    void set_title(std::string_view title) override { inner_.set_title(title); }
    void present(const PixelView& view, const PixelRect& changed) override { inner_.present(view, changed); }
    // The tests that wrap a backend watch the window, frame by frame.
    bool shows_frames() override { return true; }
    void set_cursor_visible(bool visible) override { inner_.set_cursor_visible(visible); }
    void set_cursor_image(const CursorImage* image) override { inner_.set_cursor_image(image); }
    void set_menu_bar(const MenuBar& bar) override { inner_.set_menu_bar(bar); }
    bool set_fullscreen(bool on) override { return inner_.set_fullscreen(on); }
    bool is_fullscreen() override { return inner_.is_fullscreen(); }
    void minimize_window() override { inner_.minimize_window(); }
    void mouse_position(int32_t& x, int32_t& y) override { inner_.mouse_position(x, y); }
    void warp_mouse(int32_t x, int32_t y) override { inner_.warp_mouse(x, y); }
    MessageBoxAnswer message_box(std::string_view title, std::string_view text, MessageBoxButtons buttons,
                                 MessageBoxIcon icon) override {
        return inner_.message_box(title, text, buttons, icon);
    }
    bool confirm_close(std::string_view title, std::string_view text) override {
        return inner_.confirm_close(title, text);
    }
    void report_fatal(std::string_view title, std::string_view text) override { inner_.report_fatal(title, text); }
    void waiting_for_click() override { inner_.waiting_for_click(); }
    void waiting_for_click_at(int32_t x, int32_t y) override { inner_.waiting_for_click_at(x, y); }
    AudioMixer& audio() override { return inner_.audio(); }
    // The pass is taken by value and moved on, so an override that also wants to keep it must copy
    // it before forwarding.
    void start_sound_passes(SoundPass pass) override { inner_.start_sound_passes(std::move(pass)); }
    void stop_sound_passes() override { inner_.stop_sound_passes(); }

private:
    // Not owned: the wrapped backend must outlive this object.
    Backend& inner_;
};

}  // namespace kaleid::test
