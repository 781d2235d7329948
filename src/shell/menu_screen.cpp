/*
 * Runs a modal list of text rows over a darkened scene and returns the row chosen.
 * `select_menu_item` sets the menu's font, darkens the picture, keeps it as the backdrop and draws
 * the rows, in that order, then pumps window messages itself until a choice, a cancel or a reset.
 * Keyboard steps only move the mouse pointer; the highlight follows from mouse-move messages, so
 * both kinds of input share one path. The font settings of the text window are borrowed and come
 * back on every way out.
 */
#include "shell/menu_screen.h"

#include <algorithm>

#include "engine/host.h"
#include "graphics/blend.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "interaction/input.h"
#include "interaction/key_steps.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "sound/sounds.h"
#include "text/choices.h"

namespace kaleid {
namespace {

// The values index the `menu` array of the system sound names, so their order must match it.
enum MenuSound { Open = 0, Cancel = 1, Hover = 2, Decide = 3 };

void play_menu_sound(EngineState& state, MenuSound sound) {
    play_system_sound(state, system_sound_names(state).menu[static_cast<size_t>(sound)]);
}

// Menu text is drawn with the window's face at the menu's size: the window's
// own size comes back when the screen is done.
class MenuFont {
public:
    // `saved_` is filled in the initializer list, before the body overwrites the window's values.
    // A field added to the body needs a place in `Saved` and in the destructor too, or the menu's
    // value would stay in the text window.
    explicit MenuFont(EngineState& state) : w_(state.text_window), saved_(state.text_window) {
        const MenuLook& look = state.system_menu.look;
        w_.font_width = look.font_width;
        w_.font_height = look.font_height;
        w_.pitch_x = look.pitch_x;
        w_.pitch_y = look.pitch_y;
        w_.bold = look.bold;
        w_.shadow = look.shadow;
    }
    ~MenuFont() {
        w_.font_width = saved_.font_width;
        w_.font_height = saved_.font_height;
        w_.pitch_x = saved_.pitch_x;
        w_.pitch_y = saved_.pitch_y;
        w_.bold = saved_.bold;
        w_.shadow = saved_.shadow;
    }
    // A copy would restore the window's font a second time, at the end of its own life.
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

private:
    struct Saved {
        int32_t font_width, font_height, pitch_x, pitch_y;
        bool bold, shadow;
        explicit Saved(const TextWindow& w)
            : font_width(w.font_width), font_height(w.font_height), pitch_x(w.pitch_x), pitch_y(w.pitch_y),
              bold(w.bold), shadow(w.shadow) {}
    };
    TextWindow& w_;
    Saved saved_;
};

// Scales each colour lane by its own factor, in place; surfaces of another depth are left alone.
// The lowest byte of `rgb` is blue: 0x8000FF gives the factors 255 for blue, 0 for green and 128
// for red.
void multiply_screen(Surface& s, uint32_t rgb) {
    if (s.bit_count != 24) return;
    const uint8_t factor[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb >> 16)};  // blue, green, red
    for (int32_t y = 0; y < s.height; ++y) {
        uint8_t* row = s.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s.stride);
        for (int32_t x = 0; x < s.width * 3; ++x)
            row[x] = blend_lane_product(row[x], factor[x % 3]);
    }
}

// `cells` and `top` run in parallel, one entry for each row. `left` and `right` are shared, so a
// short row reacts to the mouse over the full width of the longest.
struct Rows {
    std::vector<std::vector<OptionCell>> cells;
    std::vector<int32_t> top;
    int32_t left = 0, right = 0, pitch_y = 1;
};

int32_t row_at(const Rows& rows, int32_t x, int32_t y) {
    // Both side edges count as inside, while a row's bottom edge belongs to the next row. The warp
    // to `left` and `top` in `select_menu_item` depends on this to land on its row.
    if (x < rows.left || x > rows.right) return -1;
    for (size_t k = 0; k < rows.top.size(); ++k)
        if (y >= rows.top[k] && y < rows.top[k] + rows.pitch_y) return static_cast<int32_t>(k);
    return -1;
}

Rows lay_out_items(EngineState& state, const std::vector<std::string>& texts) {
    const MenuLook& look = state.system_menu.look;
    const int32_t w = state.script.screen_width, h = state.script.screen_height;
    const int32_t count = static_cast<int32_t>(texts.size());
    size_t longest = 0;
    for (const std::string& t : texts) longest = std::max(longest, t.size());
    Rows rows;
    rows.pitch_y = std::max(look.pitch_y, 1);
    // Length is in bytes, with half of `pitch_x` for each. On a 640-pixel screen, 20 bytes at a
    // pitch of 24 reach 120 pixels to either side of the middle: 200 to 440.
    rows.left = w / 2 - look.pitch_x * static_cast<int32_t>(longest) / 4;
    rows.right = w / 2 + look.pitch_x * static_cast<int32_t>(longest) / 4;
    for (int32_t k = 0; k < count; ++k) {
        // With 3 rows, a pitch of 30 and a height of 480, the tops are 210, 240 and 270.
        int32_t top = h / 2 - (count / 2 - k) * look.pitch_y;
        rows.top.push_back(top);
        rows.cells.push_back(draw_option_at_pixel(state, texts[static_cast<size_t>(k)], rows.left, top,
                                                  look.normal_color));
    }
    return rows;
}

void hover_row(EngineState& state, Rows& rows, int32_t& hovered, int32_t k) {
    // Moves within a row end here, so the hover sound plays once on entering it.
    if (k == hovered) return;
    const MenuLook& look = state.system_menu.look;
    if (k >= 0) play_menu_sound(state, Hover);
    if (hovered >= 0) redraw_option(state, rows.cells[static_cast<size_t>(hovered)], look.normal_color);
    if (k >= 0) redraw_option(state, rows.cells[static_cast<size_t>(k)], look.hover_color);
    hovered = k;
}

bool cancelled(EngineState& state, const Message& message) {
    return state.input.right_click || key_pressed(state, message, vk::Escape);
}

}  // namespace

void darken_menu_screen(EngineState& state) {
    SystemMenuState& menu = state.system_menu;
    // Keeps the picture from being composed and darkened twice for one screen. Nothing here clears
    // the flag, so whoever starts a new screen must.
    if (menu.menu_prepared) return;
    menu.menu_prepared = true;
    TextWindow& w = state.text_window;
    // The scene is refreshed with the text window left out, and the multiplication then works on
    // that result.
    w.window_in_scene = false;
    refresh(state, nullptr);
    w.window_in_scene = true;
    multiply_screen(state.screen.compose, menu.look.window_color);
    w.window_shown = true;
    show_instant(state, {0, 0, state.script.screen_width - 1, state.script.screen_height - 1});
}

int32_t select_menu_item(EngineState& state, const std::vector<std::string>& texts) {
    MenuFont font(state);
    play_menu_sound(state, Open);
    darken_menu_screen(state);
    keep_choice_backdrop(state);
    Rows rows = lay_out_items(state, texts);
    MessageQueue& queue = state.backend->queue();
    // Drops clicks made before the list appeared, so that they can't choose a row.
    remove_all_messages(queue, MessageKind::LeftUp);
    clear_clicks(state);
    const int32_t count = static_cast<int32_t>(texts.size());
    int32_t hovered = -1;
    KeyStepper keys;
    for (;;) {
        if (state.interpreter.reset_pending || state.interpreter.menu_reset_request) return -1;
        state.backend->sleep_ms(2);
        Message message;
        if (!take_message(queue, message)) continue;
        state.host->window_procedure(state, message);
        if (int32_t step = key_step(state, keys, message); step != 0 && count > 0) {
            // With no row highlighted, a forward step starts at the first and a backward one at
            // the last. Otherwise it wraps: with 3 rows, 2 + 1 gives 0 and 0 - 1 gives 2.
            int32_t target = hovered < 0 ? (step > 0 ? 0 : count - 1) : (hovered + step + count) % count;
            state.backend->warp_mouse(rows.left, rows.top[static_cast<size_t>(target)]);
        }
        if (message.kind == MessageKind::MouseMove) hover_row(state, rows, hovered, row_at(rows, message.x, message.y));
        bool enter = message.kind == MessageKind::KeyDown && message.param == vk::Return;
        if (state.input.left_click || enter) {
            // Consumed even when no row is under the pointer; otherwise an old click would choose
            // the next row hovered.
            state.input.left_click = false;
            if (hovered >= 0) {
                play_menu_sound(state, Decide);
                redraw_option(state, rows.cells[static_cast<size_t>(hovered)], state.system_menu.look.normal_color);
                return hovered;
            }
        }
        // Messages are pumped until Escape is released, so the held key isn't still down when the
        // caller goes on.
        if (cancelled(state, message)) {
            while (key_down(state, vk::Escape)) pump_one(state);
            state.input.right_click = false;
            play_menu_sound(state, Cancel);
            hover_row(state, rows, hovered, -1);
            return -1;
        }
    }
}

}  // namespace kaleid
