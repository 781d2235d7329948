// The real window: SDL video and events translated into the engine's Windows-
// shaped world. The picture lives in a BGR24 texture that keeps the bottom-up
// row order of the window buffer and is drawn with a vertical flip, so a
// present is a plain copy of the changed rows.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/sdl/menu_bar_view.h"
#include "platform/signals.h"

namespace kaleid {
namespace {

constexpr int64_t kTimerPeriodMs = 10;
// The command Alt+Enter sends: switch between window and full screen.
constexpr int32_t kToggleDisplayCommand = 40029;
// While a menu is open or the pointer is over the bar, the window draws this
// often so that the bar follows the pointer.
constexpr int64_t kMenuFrameMs = 15;

// Keys whose virtual-key code is not a simple offset from a letter, digit or F1.
constexpr std::array<std::pair<SDL_Keycode, int32_t>, 22> kNamedKeys{{
    {SDLK_RETURN, vk::Return},    {SDLK_KP_ENTER, vk::Return},   {SDLK_ESCAPE, vk::Escape},
    {SDLK_SPACE, vk::Space},      {SDLK_TAB, vk::Tab},           {SDLK_BACKSPACE, vk::Back},
    {SDLK_LEFT, vk::Left},        {SDLK_UP, vk::Up},             {SDLK_RIGHT, vk::Right},
    {SDLK_DOWN, vk::Down},        {SDLK_PAGEUP, vk::Prior},      {SDLK_PAGEDOWN, vk::Next},
    {SDLK_HOME, vk::Home},        {SDLK_END, vk::End},           {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete},    {SDLK_LSHIFT, vk::Shift},      {SDLK_RSHIFT, vk::Shift},
    {SDLK_LCTRL, vk::Control},    {SDLK_RCTRL, vk::Control},     {SDLK_LALT, vk::Menu},
    {SDLK_RALT, vk::Menu},
}};

int32_t vk_from_keycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return vk::LetterA + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk::Digit0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
    for (const auto& [code, vk] : kNamedKeys)
        if (code == key) return vk;
    return 0;
}

// Windows turns these keys into character messages as well, and the engine
// looks for them (Enter in the save menu); SDL's text input leaves them out.
int32_t control_char_for(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 0x0D;
        case SDLK_BACKSPACE: return 0x08;
        case SDLK_TAB: return 0x09;
        case SDLK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

// Decodes SDL's UTF-8 text; a malformed byte is skipped rather than guessed at.
std::vector<char32_t> decode_utf8(const char* text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char lead = *p;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                  : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) cp = (cp << 6) | (p[i] & 0x3F);
        if (i <= extra) {
            p += i;
            continue;
        }
        p += i;
        out.push_back(cp);
    }
    return out;
}

// Sound libraries that SDL tries in turn report every driver that finds no
// device on standard error, a screenful before the engine can say in one line
// that it plays without sound; they are silenced while the device opens.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const BackendOptions& options)
        : options_(options), start_ticks_(SDL_GetTicks64()) {}

    ~SdlBackend() override {
        sound_passes_.stop();
        close_audio();
        write_window_shot();
        menu_view_.reset();
        if (cursor_) SDL_FreeCursor(cursor_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int64_t now_ms() override { return static_cast<int64_t>(SDL_GetTicks64() - start_ticks_); }

    void sleep_ms(int32_t ms) override {
        SDL_Delay(static_cast<Uint32>(std::max(ms, 0)));
        if (clocked_sound_) clocked_sound_->advance_to(now_ms());
        pump_events(queue_);
        if (options_.max_time_ms >= 0 && now_ms() >= options_.max_time_ms)
            throw StopRequest{StopReason::Timeout};
    }

    void pump_events(MessageQueue& queue) override {
        if (take_stop_signal()) post_message(queue, {MessageKind::Close, 0, 0, CloseConfirmed});
        // Closing the last window yields both a window close and a quit event;
        // the player asked once, so the engine hears it once.
        bool close_posted = false;
        SDL_Event event;
        bool bar_events = false;
        while (SDL_PollEvent(&event)) {
            if (menu_view_ && menu_view_->bar().shown) {
                bar_events = true;
                if (menu_view_->take_event(event)) continue;
            }
            translate(event, queue, close_posted);
        }
        if (menu_view_ && (bar_events || menu_view_->active()) && now_ms() - last_frame_ms_ >= kMenuFrameMs) redraw();

        int64_t now = now_ms();
        if (now >= next_timer_ms_) {
            if (!has_message(queue, MessageKind::Timer))
                post_message(queue, {MessageKind::Timer, 0, 0, 0});
            next_timer_ms_ = now - now % kTimerPeriodMs + kTimerPeriodMs;
        }
    }

    MessageQueue& queue() override { return queue_; }

    bool key_down(int32_t vk) override {
        if (!has_focus()) return false;
        if (vk == vk::LeftButton || vk == vk::RightButton) {
            Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
            return (buttons & (vk == vk::LeftButton ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK)) != 0;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        auto held = [&](SDL_Keycode key) {
            SDL_Scancode sc = SDL_GetScancodeFromKey(key);
            return sc != SDL_SCANCODE_UNKNOWN && sc < count && state[sc] != 0;
        };
        if (vk >= vk::LetterA && vk < vk::LetterA + 26) return held(SDLK_a + (vk - vk::LetterA));
        if (vk >= vk::Digit0 && vk < vk::Digit0 + 10) return held(SDLK_0 + (vk - vk::Digit0));
        if (vk >= vk::F1 && vk < vk::F1 + 12) return held(SDLK_F1 + (vk - vk::F1));
        for (const auto& [code, named] : kNamedKeys)
            if (named == vk && held(code)) return true;
        return false;
    }

    bool has_focus() override { return focused_; }

    void open_window(int32_t width, int32_t height, std::string_view title_utf8) override {
        title_.assign(title_utf8);
        if (window_) {
            set_title(title_utf8);
            resize_window(width, height);
            SDL_ShowWindow(window_);
            return;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width * scale(), height * scale(), flags);
        if (!window_) return fail("window", SDL_GetError());
        // No vsync: the engine presents every typed character and every effect
        // step as GDI would, at once; waiting for a frame on each would stretch
        // its timing. SDL_RENDER_VSYNC=1 in the environment still turns it on.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail("renderer", SDL_GetError());
        menu_view_ = std::make_unique<MenuBarView>(window_, renderer_);
        menu_view_->set_bar(pending_bar_);
        set_logical_size(width, height);
        if (!is_fullscreen()) fit_window_to_picture();
        SDL_StartTextInput();

        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        int32_t lx = 0, ly = 0;
        window_to_logical(wx, wy, lx, ly);
        remember_pointer(lx, ly);
        focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
        redraw();
    }

    void resize_window(int32_t width, int32_t height) override {
        if (!window_) return;
        set_logical_size(width, height);
        if (!is_fullscreen()) fit_window_to_picture();
        redraw();
    }

    void set_title(std::string_view title_utf8) override {
        title_.assign(title_utf8);
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    void present(const PixelView& view, const PixelRect& changed) override {
        if (!texture_ || !view.data) return;
        // Clip to both the texture and the buffer handed in; they match unless a
        // resize is still on its way.
        int32_t left = std::max(changed.left, 0);
        int32_t top = std::max(changed.top, 0);
        int32_t right = std::min({changed.right, width_ - 1, view.width - 1});
        int32_t bottom = std::min({changed.bottom, height_ - 1, view.height - 1});
        if (left <= right && top <= bottom) {
            size_t pitch = frame_pitch();
            size_t bytes = static_cast<size_t>(right - left + 1) * 3;
            for (int32_t y = top; y <= bottom; ++y) {
                const uint8_t* src = view.data +
                                     static_cast<size_t>(view.height - 1 - y) * view.stride +
                                     static_cast<size_t>(left) * 3;
                std::memcpy(&frame_[static_cast<size_t>(height_ - 1 - y) * pitch + left * 3],
                            src, bytes);
            }
            SDL_Rect rect{left, height_ - 1 - bottom, right - left + 1, bottom - top + 1};
            SDL_UpdateTexture(texture_, &rect,
                              &frame_[static_cast<size_t>(rect.y) * pitch + left * 3],
                              static_cast<int>(pitch));
        }
        redraw();
    }

    void set_cursor_visible(bool visible) override {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void set_cursor_image(const CursorImage* image) override {
        SDL_Cursor* next = nullptr;
        if (image && image->width > 0 && image->height > 0 &&
            image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(image->rgba.data()), image->width, image->height, 32, image->width * 4,
                SDL_PIXELFORMAT_ABGR8888);
            if (surface) {
                next = SDL_CreateColorCursor(surface, image->hot_x, image->hot_y);
                SDL_FreeSurface(surface);
            }
        }
        SDL_SetCursor(next ? next : SDL_GetDefaultCursor());
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = next;
    }

    void set_menu_bar(const MenuBar& bar) override {
        pending_bar_ = bar;
        if (!menu_view_) return;
        int32_t before = bar_height();
        menu_view_->set_bar(bar);
        if (bar_height() != before && !is_fullscreen()) fit_window_to_picture();
        update_scaling();
        redraw();
    }

    bool set_fullscreen(bool on) override {
        if (!window_) return false;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        if (!on) fit_window_to_picture();
        update_scaling();
        redraw();
        return true;
    }

    bool is_fullscreen() override {
        if (!window_) return options_.fullscreen;
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    void minimize_window() override {
        if (window_) SDL_MinimizeWindow(window_);
    }

    void mouse_position(int32_t& x, int32_t& y) override {
        x = pointer_x_;
        y = pointer_y_;
    }

    void warp_mouse(int32_t x, int32_t y) override {
        if (!window_ || !renderer_) return;
        int wx = picture_.x + static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * picture_.w / (2 * width_));
        int wy = picture_.y + static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * picture_.h / (2 * height_));
        SDL_WarpMouseInWindow(window_, wx, wy);
        remember_pointer(x, y);
    }

    MessageBoxAnswer message_box(std::string_view title_utf8, std::string_view text_utf8,
                                 MessageBoxButtons buttons, MessageBoxIcon icon) override {
        std::string title(title_utf8), text(text_utf8);
        const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        std::vector<SDL_MessageBoxButtonData> list;
        MessageBoxAnswer fallback = MessageBoxAnswer::Ok;     // when SDL cannot ask
        MessageBoxAnswer dismissed = MessageBoxAnswer::Ok;    // when the box is just closed
        switch (buttons) {
            case MessageBoxButtons::Ok:
                list = {{enter | escape, static_cast<int>(MessageBoxAnswer::Ok), "OK"}};
                break;
            case MessageBoxButtons::YesNo:
                list = {{enter, static_cast<int>(MessageBoxAnswer::Yes), "Yes"},
                        {escape, static_cast<int>(MessageBoxAnswer::No), "No"}};
                fallback = MessageBoxAnswer::Yes;
                dismissed = MessageBoxAnswer::No;
                break;
            case MessageBoxButtons::OkCancel:
                list = {{enter, static_cast<int>(MessageBoxAnswer::Ok), "OK"},
                        {escape, static_cast<int>(MessageBoxAnswer::Cancel), "Cancel"}};
                dismissed = MessageBoxAnswer::Cancel;
                break;
        }
        SDL_MessageBoxData data{};
        data.flags = icon_flags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        data.window = window_;
        data.title = title.c_str();
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(list.size());
        data.buttons = list.data();
        int chosen = -1;
        if (SDL_ShowMessageBox(&data, &chosen) < 0) {
            std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
            return fallback;
        }
        return chosen < 0 ? dismissed : static_cast<MessageBoxAnswer>(chosen);
    }

    void report_fatal(std::string_view title_utf8, std::string_view text_utf8) override {
        std::string title(title_utf8), text(text_utf8);
        std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
    }

    // --auto-click answers a wait as the headless backend does, so that a
    // text-only game plays through in a window too.
    void waiting_for_click() override {
        if (!options_.auto_click || has_message(queue_, MessageKind::LeftUp)) return;
        post_message(queue_, {MessageKind::LeftDown, pointer_x_, pointer_y_, 0});
        post_message(queue_, {MessageKind::LeftUp, pointer_x_, pointer_y_, 0});
    }
    void waiting_for_click_at(int32_t x, int32_t y) override {
        if (!options_.auto_click || has_message(queue_, MessageKind::LeftUp)) return;
        warp_mouse(x, y);
        waiting_for_click();
    }

    void start_sound_passes(SoundPass pass) override { sound_passes_.start(std::move(pass)); }
    void stop_sound_passes() override { sound_passes_.stop(); }

    AudioMixer& audio() override {
        if (!audio_tried_) open_audio();
        return mixer_;
    }

    // A recording covers the run from its start, so the device opens now
    // rather than with the first sound.
    bool start_recording(std::string* error) {
        if (options_.record_audio_file.empty()) return true;
        open_audio();
        if (clocked_sound_) return clocked_sound_->record_to(options_.record_audio_file, error);
        SDL_LockAudioDevice(audio_device_);
        bool opened = recorder_.open(options_.record_audio_file, error);
        SDL_UnlockAudioDevice(audio_device_);
        return opened;
    }

private:
    int32_t scale() const { return std::max(options_.window_scale, 1); }

    // Runs on SDL's audio thread; the recorder is touched only here once the
    // device runs, and is finished after the device is closed.
    static void audio_callback(void* self, Uint8* stream, int length) {
        auto* backend = static_cast<SdlBackend*>(self);
        auto* samples = reinterpret_cast<int16_t*>(stream);
        size_t frames = static_cast<size_t>(length) / 4;
        backend->mixer_.mix(samples, frames);
        if (backend->recorder_.is_open()) backend->recorder_.append(samples, frames);
    }

    SDL_AudioDeviceID open_device() {
        SDL_AudioSpec want{};
        want.freq = MixerRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms: short enough for effects to start on cue
        want.callback = audio_callback;
        want.userdata = this;
        return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }

    // The device opens with the first sound. SDL does not fall back by itself
    // when its driver finds no device, so the engine does: SDL's dummy driver
    // still runs the mixer on time (voices end, waits for them finish), and
    // failing that the mixer follows the clock.
    void open_audio() {
        if (audio_tried_) return;
        audio_tried_ = true;
        std::string why;
        {
            QuietStderr quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                audio_subsystem_ = true;
                audio_device_ = open_device();
            }
            if (!audio_device_) {
                why = SDL_GetError();
                SDL_AudioQuit();
                if (SDL_AudioInit("dummy") == 0) {
                    audio_dummy_ = true;
                    audio_device_ = open_device();
                }
            }
        }
        if (!why.empty()) std::fprintf(stderr, "kaleid: no sound device (%s); playing without sound\n", why.c_str());
        if (audio_device_) {
            SDL_PauseAudioDevice(audio_device_, 0);
        } else {
            clocked_sound_ = std::make_unique<ClockedAudio>(mixer_);
            clocked_sound_->advance_to(now_ms());
        }
    }

    void close_audio() {
        if (audio_device_) SDL_CloseAudioDevice(audio_device_);
        audio_device_ = 0;
        recorder_.finish();
        if (clocked_sound_) clocked_sound_->finish();
        if (audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else if (audio_dummy_) SDL_AudioQuit();
        audio_subsystem_ = audio_dummy_ = false;
    }

    static Uint32 icon_flags(MessageBoxIcon icon) {
        switch (icon) {
            case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
            case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
            case MessageBoxIcon::Information:
            case MessageBoxIcon::Question: return SDL_MESSAGEBOX_INFORMATION;
            case MessageBoxIcon::None: break;
        }
        return 0;
    }

    [[noreturn]] void fail(const char* what, const char* why) {
        throw std::runtime_error(std::string("cannot create the ") + what + ": " + why);
    }

    size_t frame_pitch() const { return static_cast<size_t>(width_) * 3; }

    void set_logical_size(int32_t width, int32_t height) {
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
        frame_.assign(frame_pitch() * height_, 0);
        create_texture();
        update_scaling();
    }

    void create_texture() {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24,
                                     SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) fail("window texture", SDL_GetError());
        SDL_UpdateTexture(texture_, nullptr, frame_.data(), static_cast<int>(frame_pitch()));
    }

    // The strip the bar takes above the picture: in full screen the bar lies
    // over the picture's top edge instead.
    int32_t bar_height() const { return menu_view_ ? menu_view_->height() : 0; }
    int32_t strip_height() { return is_fullscreen() ? 0 : bar_height(); }

    void fit_window_to_picture() {
        if (window_) SDL_SetWindowSize(window_, width_ * scale(), height_ * scale() + bar_height());
    }

    // Whole multiples of the logical screen show sharp pixels; any other size
    // is filled as far as the aspect allows, letterboxed and filtered.
    void update_scaling() {
        if (!renderer_ || !texture_) return;
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        // A window that starts in full screen may never hear of its new size;
        // the whole output is drawn on either way.
        SDL_RenderSetViewport(renderer_, nullptr);
        output_w_ = out_w, output_h_ = out_h;
        int32_t top = strip_height();
        int64_t room_h = std::max(out_h - top, 1);
        int64_t room_w = std::max(out_w, 1);
        // The larger fit that keeps the aspect: width-bound or height-bound.
        int64_t w = room_w, h = room_w * height_ / width_;
        if (h > room_h) h = room_h, w = room_h * width_ / height_;
        picture_ = {static_cast<int>((room_w - w) / 2), static_cast<int>(top + (room_h - h) / 2),
                    static_cast<int>(std::max<int64_t>(w, 1)), static_cast<int>(std::max<int64_t>(h, 1))};
        bool whole = w % width_ == 0 && h % height_ == 0 && w / width_ == h / height_;
        SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }

    void window_to_logical(int32_t wx, int32_t wy, int32_t& x, int32_t& y) const {
        x = picture_.w > 0 ? static_cast<int32_t>(static_cast<int64_t>(wx - picture_.x) * width_ / picture_.w) : 0;
        y = picture_.h > 0 ? static_cast<int32_t>(static_cast<int64_t>(wy - picture_.y) * height_ / picture_.h) : 0;
        if (wx < picture_.x) x = 0;
        if (wy < picture_.y) y = 0;
    }

    void redraw() {
        if (!renderer_ || !texture_) return;
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        if (out_w != output_w_ || out_h != output_h_) update_scaling();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopyEx(renderer_, texture_, nullptr, &picture_, 0.0, nullptr, SDL_FLIP_VERTICAL);
        if (menu_view_)
            menu_view_->draw([this](int32_t id) { post_message(queue_, {MessageKind::Command, 0, 0, id}); });
        SDL_RenderPresent(renderer_);
        last_frame_ms_ = now_ms();
    }

    // KALEID_WINDOW_SHOT=FILE: the window as the player last saw it, bar
    // included, as a PNG at exit (the README's picture of the bar).
    void write_window_shot() {
        const char* path = SDL_getenv("KALEID_WINDOW_SHOT");
        if (!path || !*path || !renderer_) return;
        redraw();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w <= 0 || h <= 0) return;
        size_t pitch = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
        std::vector<uint8_t> top_down(pitch * h), bottom_up(pitch * h);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_BGR24, top_down.data(), static_cast<int>(pitch)) != 0)
            return;
        for (int y = 0; y < h; ++y)
            std::memcpy(&bottom_up[static_cast<size_t>(h - 1 - y) * pitch], &top_down[static_cast<size_t>(y) * pitch], pitch);
        std::string name(path);
        bool png = name.size() >= 4 && SDL_strcasecmp(name.c_str() + name.size() - 4, ".png") == 0;
        std::vector<uint8_t> file = png ? png_encode(bottom_up.data(), w, static_cast<int32_t>(pitch), h)
                                        : bmp_file(bottom_up, w, h);
        if (file.empty() || !write_file_atomic(name, file.data(), file.size()))
            std::fprintf(stderr, "kaleid: cannot write %s\n", path);
    }

    // A 24-bit BMP around rows already bottom-up and padded.
    static std::vector<uint8_t> bmp_file(const std::vector<uint8_t>& rows, int32_t w, int32_t h) {
        std::vector<uint8_t> out(54 + rows.size(), 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        out[0] = 'B', out[1] = 'M';
        put32(2, static_cast<uint32_t>(54 + rows.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(w));
        put32(22, static_cast<uint32_t>(h));
        out[26] = 1, out[28] = 24;
        put32(34, static_cast<uint32_t>(rows.size()));
        if (!rows.empty()) std::memcpy(out.data() + 54, rows.data(), rows.size());
        return out;
    }

    void remember_pointer(int32_t x, int32_t y) {
        pointer_x_ = std::clamp(x, 0, width_ - 1);
        pointer_y_ = std::clamp(y, 0, height_ - 1);
    }

    void post_mouse(MessageQueue& queue, MessageKind kind, int32_t wx, int32_t wy) {
        int32_t x = 0, y = 0;
        window_to_logical(wx, wy, x, y);
        remember_pointer(x, y);
        post_message(queue, {kind, pointer_x_, pointer_y_, 0});
    }

    void translate(const SDL_Event& event, MessageQueue& queue, bool& close_posted) {
        switch (event.type) {
            case SDL_QUIT:
                if (!close_posted) post_message(queue, {MessageKind::Close, 0, 0, 0});
                close_posted = true;
                break;
            case SDL_WINDOWEVENT: window_event(event.window, queue, close_posted); break;
            case SDL_RENDER_DEVICE_RESET:
                create_texture();  // textures die with the device
                update_scaling();
                redraw();
                break;
            case SDL_RENDER_TARGETS_RESET:
                if (!texture_) break;
                SDL_UpdateTexture(texture_, nullptr, frame_.data(), static_cast<int>(frame_pitch()));
                redraw();
                break;
            case SDL_MOUSEMOTION:
                post_mouse(queue, MessageKind::MouseMove, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = event.type == SDL_MOUSEBUTTONDOWN;
                if (event.button.button == SDL_BUTTON_LEFT)
                    post_mouse(queue, down ? MessageKind::LeftDown : MessageKind::LeftUp,
                               event.button.x, event.button.y);
                else if (event.button.button == SDL_BUTTON_RIGHT)
                    post_mouse(queue, down ? MessageKind::RightDown : MessageKind::RightUp,
                               event.button.x, event.button.y);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // Smooth-scrolling devices report fractions of a notch; they add
                // up to whole notches, one message each, as a wheel mouse gives.
                float amount = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
                wheel_rest_ += amount;
                while (wheel_rest_ >= 1.0f || wheel_rest_ <= -1.0f) {
                    int32_t sign = wheel_rest_ > 0 ? 1 : -1;
                    wheel_rest_ -= static_cast<float>(sign);
                    post_message(queue, {MessageKind::Wheel, pointer_x_, pointer_y_, 120 * sign});
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = event.type == SDL_KEYDOWN;
                // The window's one accelerator: Alt+Enter is a command, not a key.
                if (down && (event.key.keysym.mod & KMOD_ALT) &&
                    (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)) {
                    if (!event.key.repeat) post_message(queue, {MessageKind::Command, 0, 0, kToggleDisplayCommand});
                    break;
                }
                if (down && event.key.keysym.sym == SDLK_F10 && menu_view_ && menu_view_->bar().shown &&
                    menu_view_->bar().f10_opens) {
                    menu_view_->open_first_menu();
                    redraw();
                    break;
                }
                if (int32_t code = vk_from_keycode(event.key.keysym.sym))
                    post_message(queue, {down ? MessageKind::KeyDown : MessageKind::KeyUp, 0, 0,
                                         code});
                if (int32_t ch = control_char_for(event.key.keysym.sym); down && ch)
                    post_message(queue, {MessageKind::Char, 0, 0, ch});
                break;
            }
            case SDL_TEXTINPUT:
                for (char32_t cp : decode_utf8(event.text.text))
                    post_message(queue, {MessageKind::Char, 0, 0, static_cast<int32_t>(cp)});
                break;
            default: break;
        }
    }

    void window_event(const SDL_WindowEvent& event, MessageQueue& queue, bool& close_posted) {
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                if (!close_posted) post_message(queue, {MessageKind::Close, 0, 0, 0});
                close_posted = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                wheel_rest_ = 0;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                update_scaling();
                redraw();
                break;
            // The window keeps no picture of its own: whenever it is uncovered or
            // comes back, the last one is shown again.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: redraw(); break;
            default: break;
        }
    }

    BackendOptions options_;
    Uint64 start_ticks_;
    int64_t next_timer_ms_ = 0;
    MessageQueue queue_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Rect picture_{0, 0, 1, 1};  // where the logical screen lies in the window
    std::unique_ptr<MenuBarView> menu_view_;
    MenuBar pending_bar_;  // the bar asked for before the window opened
    SDL_Cursor* cursor_ = nullptr;
    int64_t last_frame_ms_ = 0;
    int output_w_ = 0, output_h_ = 0;  // the renderer's size the layout was made for
    std::string title_;
    int32_t width_ = 1, height_ = 1;
    std::vector<uint8_t> frame_;  // what the texture holds, bottom-up, for re-uploads

    bool focused_ = false;
    int32_t pointer_x_ = 0, pointer_y_ = 0;
    float wheel_rest_ = 0;

    AudioMixer mixer_;
    WavRecorder recorder_;  // --record-audio while a device (SDL's dummy one too) runs
    SoundPassThread sound_passes_;
    bool audio_tried_ = false;
    bool audio_subsystem_ = false;  // SDL_InitSubSystem took, so SDL_QuitSubSystem ends it
    bool audio_dummy_ = false;      // the dummy driver was started by hand
    SDL_AudioDeviceID audio_device_ = 0;
    std::unique_ptr<ClockedAudio> clocked_sound_;  // no device at all
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const BackendOptions& options, std::string* error) {
    // A click that activates the window also counts, as it does on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
        if (error) *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL settles for a driver that shows nothing; unless the
    // user chose it, headless serves that case better.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 ||
                                std::strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = "no display";
        return nullptr;
    }
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->start_recording(error)) return nullptr;
    return backend;
}

}  // namespace kaleid
