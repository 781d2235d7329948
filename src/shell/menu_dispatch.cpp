/*
 * Turns a command identifier into its effect on the engine's state. Font identifiers are tried
 * first and the rest go through one switch, whose helpers change a setting and move the check
 * marks of its group. The marks live in `state.window.menu`, apart from the settings, so each
 * helper must keep the two in step and then publish the menu. Closing and the display toggle are
 * posted to the message queue instead of being carried out on the spot, and a confirmed reset only
 * raises flags.
 */
#include "shell/menu_dispatch.h"

#include <string>

#include "engine/errors.h"
#include "engine/interpreter.h"
#include "engine/modes.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "shell/dialog_hooks.h"
#include "shell/engine_state.h"
#include "shell/events.h"
#include "shell/main_window.h"
#include "shell/menu_model.h"
#include "shell/window_timer.h"
#include "sound/cd_player.h"
#include "sound/sounds.h"
#include "text/click_wait.h"

namespace kaleid {
namespace {

// Unchecks the group's other items as well as checking the chosen one, so the list must name the
// whole group. `set_menu_check` passes over an identifier the menu lacks, so a menu without some
// of these items works too.
void check_one_of(EngineState& state, std::initializer_list<int32_t> group, int32_t chosen) {
    for (int32_t id : group) set_menu_check(state.window.menu, id, id == chosen);
    publish_menu(state);
}

MessageBoxAnswer ask(EngineState& state, std::string_view title_utf8, std::string_view text_sjis,
                     MessageBoxButtons buttons, MessageBoxIcon icon) {
    // The window timer rests while the box is up. A return added between stop and start would
    // leave it stopped.
    stop_window_timer(state);
    MessageBoxAnswer answer = state.backend->message_box(title_utf8, cp932_to_utf8(text_sjis), buttons, icon);
    start_window_timer(state);
    return answer;
}

void choose_font(EngineState& state, int32_t id, const std::string& face) {
    WindowState& w = state.window;
    state.text_window.setup.default_font_face = face;
    state.text_window.font_face = face;
    // The old mark goes first: when the same font is chosen again both identifiers are equal, and
    // the reverse order would leave it unchecked.
    set_menu_check(w.menu, w.checked_font_item, false);
    set_menu_check(w.menu, id, true);
    w.checked_font_item = id;
    publish_menu(state);
}

void show_version(EngineState& state) {
    if (state.app.debug_switch) return open_variable_dialogs(state);
    const WindowState& w = state.window;
    ask(state, "バージョン情報", w.version_texts[0] + "\n" + w.version_texts[1], MessageBoxButtons::Ok,
        MessageBoxIcon::Information);
}

void confirm_reset(EngineState& state) {
    if (ask(state, "リセット確認", sjis_literal("リセットしますか？"), MessageBoxButtons::YesNo,
            MessageBoxIcon::Question) != MessageBoxAnswer::Yes)
        return;
    // `select_menu_item` polls both flags and gives up with -1 once either is set.
    state.interpreter.reset_pending = true;
    state.interpreter.menu_reset_request = true;
}

void toggle_display(EngineState& state) {
    if (state.window.caption.compare(0, 4, "VELA") == 0) return;
    int32_t next = state.window.fullscreen ? menu_id::Window : menu_id::FullScreen;
    post_message(state.backend->queue(), {MessageKind::Command, 0, 0, next});
}

void page_display(EngineState& state, bool on) {
    // Refused before the setting or the marks are touched, so they still agree.
    if (on && autoclick_on(state)) return;
    set_page_display(state, on);
    check_one_of(state, {menu_id::PageDisplayOn, menu_id::PageDisplayOff},
                 on ? menu_id::PageDisplayOn : menu_id::PageDisplayOff);
}

void text_speed(EngineState& state, int32_t id) {
    // Relies on the three identifiers being consecutive: 40014 gives level 0, 40015 gives 1 and
    // 40016 gives 2.
    state.click_wait.speed_level = id - menu_id::TextSlow;
    check_one_of(state, {menu_id::TextSlow, menu_id::TextNormal, menu_id::TextFast}, id);
}

void sound_switch(EngineState& state, bool on) {
    set_sound_enabled(state, on);
    check_one_of(state, {menu_id::SoundOn, menu_id::SoundOff}, on ? menu_id::SoundOn : menu_id::SoundOff);
}

void cd_switch(EngineState& state, bool on) {
    check_one_of(state, {menu_id::CdOn, menu_id::CdOff}, on ? menu_id::CdOn : menu_id::CdOff);
    // Switching on is skipped when the CD is already enabled, while switching off is passed on
    // each time. The marks are set in both cases.
    if (!on || !state.sound.music.cd.enabled) set_cd_enabled(state, on);
}

void kidoku_switch(EngineState& state, bool on) {
    state.modes.kidoku_mode = on;
    check_one_of(state, {menu_id::KidokuOn, menu_id::KidokuOff}, on ? menu_id::KidokuOn : menu_id::KidokuOff);
}

bool run_font_command(EngineState& state, int32_t command) {
    if (command == menu_id::DefaultFont) {
        choose_font(state, command, sjis_literal("ＭＳ ゴシック"));
        return true;
    }
    // A font's identifier is its index in `window.fonts`: with 3 fonts, 2 picks the last and 3
    // returns false, which leaves it to the switch. The sign is tested before the cast, since a
    // negative number would become a huge index.
    if (command < 0 || static_cast<size_t>(command) >= state.window.fonts.size()) return false;
    choose_font(state, command, state.window.fonts[static_cast<size_t>(command)]);
    return true;
}

}  // namespace

void run_menu_command(EngineState& state, int32_t command) {
    if (run_font_command(state, command)) return;
    switch (command) {
        case menu_id::End: post_message(state.backend->queue(), {MessageKind::Close, 0, 0, CloseAsked}); break;
        case menu_id::FullScreen: enter_full_screen(state); break;
        case menu_id::Window: show_windowed(state); break;
        case menu_id::Version: show_version(state); break;
        case menu_id::Skip: request_skip_mode(state); break;
        case menu_id::PageDisplayOn: page_display(state, true); break;
        case menu_id::PageDisplayOff: page_display(state, false); break;
        case menu_id::TextSlow:
        case menu_id::TextNormal:
        case menu_id::TextFast: text_speed(state, command); break;
        case menu_id::SoundOn: sound_switch(state, true); break;
        case menu_id::SoundOff: sound_switch(state, false); break;
        case menu_id::AutoMode: set_auto_mode(state, true); break;
        case menu_id::CdDrive: open_cd_drive_dialog(state); break;
        case menu_id::CdOn: cd_switch(state, true); break;
        case menu_id::CdOff: cd_switch(state, false); break;
        case menu_id::Volume: open_volume_dialog(state); break;
        case menu_id::KidokuOn: kidoku_switch(state, true); break;
        case menu_id::KidokuOff: kidoku_switch(state, false); break;
        case menu_id::Reset: confirm_reset(state); break;
        case menu_id::ToggleDisplay: toggle_display(state); break;
        case menu_id::TextSpeed: open_text_speed_dialog(state); break;
        default: break;
    }
}

void handle_window_messages(EngineState& state, int32_t count) {
    // `count` is a number of turns: an empty queue uses one up and still sleeps, so the call ends
    // even when no message comes.
    for (int32_t i = 0; i < count; ++i) {
        Message message;
        if (take_message(state.backend->queue(), message)) window_procedure(state, message);
        state.backend->sleep_ms(1);
    }
}

}  // namespace kaleid
