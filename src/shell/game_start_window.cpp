// The window's part of `game`: the bar goes when the script removed it, a
// custom menu shows the settings in its check marks, and the built-in one
// loses the auto-mode items the game did not make available.
#include "engine/modes.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/main_window.h"
#include "shell/menu_model.h"
#include "sound/sounds.h"
#include "text/click_wait.h"
#include "text/text_window.h"

namespace kaleid {
namespace {

void post_command(EngineState& state, int32_t id) {
    post_message(state.backend->queue(), {MessageKind::Command, 0, 0, id});
}

void post_settings_to_custom_menu(EngineState& state) {
    WindowState& w = state.window;
    w.menu_attached = true;
    post_command(state, w.fullscreen ? menu_id::FullScreen : menu_id::Window);
    post_command(state, sound_enabled(state) ? menu_id::SoundOn : menu_id::SoundOff);
    post_command(state, kidoku_mode_on(state) ? menu_id::KidokuOn : menu_id::KidokuOff);
    post_command(state, state.sound.music.cd.enabled ? menu_id::CdOn : menu_id::CdOff);
    post_command(state, page_display_on(state) ? menu_id::PageDisplayOn : menu_id::PageDisplayOff);
    int32_t level = state.click_wait.speed_level;
    if (level >= 0 && level <= 2) post_command(state, menu_id::TextSlow + level);
    w.checked_font_item = -1;
    post_command(state, menu_id::DefaultFont);
}

}  // namespace

void start_game_window(EngineState& state) {
    WindowState& w = state.window;
    if (w.menu_removed) w.menu_attached = false;
    apply_game_default_font(state);
    if (w.menu_reset) {
        post_settings_to_custom_menu(state);
    } else if (!state.click_wait.automode_available) {
        remove_auto_mode_items(w.menu);
    }
    publish_menu(state);
}

}  // namespace kaleid
