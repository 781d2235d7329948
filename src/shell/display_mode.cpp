// Full screen is the desktop's own size with the logical screen scaled into
// it, so no display mode is ever changed; the menu bar is detached there and
// comes back while the pointer rests at the top edge.
#include "interaction/input.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/main_window.h"
#include "shell/menu_model.h"
#include "text/click_wait.h"

namespace kaleid {
namespace {

constexpr int32_t MenuEdgeRows = 20;

void set_pair(EngineState& state, int32_t on, int32_t off) {
    set_menu_check(state.window.menu, on, true);
    set_menu_check(state.window.menu, off, false);
}

// The pointer's place is looked at again after every switch, as the window
// system reports it after a move of the window.
void post_pointer_check(EngineState& state) {
    post_message(state.backend->queue(), {MessageKind::MouseMove, 0, 1, 0});
}

}  // namespace

void set_up_main_window(EngineState& state) {
    WindowState& w = state.window;
    if (!w.menu_built) {
        w.fonts = fixed_pitch_japanese_families();
        if (w.fonts.size() > static_cast<size_t>(MenuFontLimit)) w.fonts.resize(MenuFontLimit);
        w.menu = default_menu(w.fonts);
        w.menu_built = true;
        w.version_texts = {"Kaleid Version 2.49", "Linux port by the Kaleid developers"};
    }
    w.checked_font_item = menu_id::DefaultFont;
    w.menu_attached = !w.menu_removed;
    w.fullscreen = state.backend->is_fullscreen();
    if (w.fullscreen) {
        set_pair(state, menu_id::FullScreen, menu_id::Window);
        w.menu_hidden = true;
    }
    publish_menu(state);
}

bool menu_bar_shown(const EngineState& state) {
    const WindowState& w = state.window;
    return !w.menu_removed && w.menu_attached && !(w.fullscreen && w.menu_hidden);
}

void publish_menu(EngineState& state) {
    MenuBar bar = menu_bar_for(state.window.menu);
    bar.shown = menu_bar_shown(state);
    bar.f10_opens = !state.input.reports.report_function;
    state.window.published_f10_opens = bar.f10_opens;
    state.backend->set_menu_bar(bar);
}

void publish_f10_capture(EngineState& state) {
    if (state.window.published_f10_opens == state.input.reports.report_function) publish_menu(state);
}

void enter_full_screen(EngineState& state) {
    WindowState& w = state.window;
    set_pair(state, menu_id::FullScreen, menu_id::Window);
    if (w.fullscreen) return publish_menu(state);
    w.display_change = true;
    if (!state.backend->set_fullscreen(true)) {
        w.display_change = false;
        return publish_menu(state);
    }
    w.fullscreen = true;
    w.menu_hidden = true;
    publish_menu(state);
    post_pointer_check(state);
    w.display_change = false;
}

void show_windowed(EngineState& state) {
    WindowState& w = state.window;
    w.menu_hidden = false;
    set_pair(state, menu_id::Window, menu_id::FullScreen);
    if (w.fullscreen) {
        w.fullscreen = false;
        w.display_change = true;
        state.backend->set_fullscreen(false);
        post_pointer_check(state);
        w.display_change = false;
    }
    publish_menu(state);
}

void menu_follows_pointer(EngineState& state, int32_t y) {
    WindowState& w = state.window;
    if (!w.fullscreen || w.menu_removed) return;
    bool hide = y >= MenuEdgeRows;
    if (hide == w.menu_hidden) return;
    w.menu_hidden = hide;
    publish_menu(state);
}

void menu_on_alt_release(EngineState& state) {
    WindowState& w = state.window;
    if (!w.fullscreen || w.menu_removed || !w.menu_hidden) return;
    w.menu_hidden = false;
    publish_menu(state);
}

void minimize_main_window(EngineState& state) {
    // The flag stays: the window comes back in full screen when restored.
    state.backend->minimize_window();
}

}  // namespace kaleid
