/*
 * Runs what the right click or `systemcall` opens, on top of the page being shown. system_menu is
 * the entry: it turns away a second menu while one is running, then picks the lookback, the
 * subroutine, the item menu or the window erase from the request and the right-click mode. The
 * item menu draws over cleared text layers, so item_menu copies them first and the paths that
 * return to the page put them back. A reset asked for from the menu bar ends the waits early and
 * leaves the screen to the reset.
 */
#include "shell/system_menu.h"

#include "engine/control_flow.h"
#include "engine/host.h"
#include "graphics/animation.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "graphics/sprites.h"
#include "interaction/input.h"
#include "interaction/key_steps.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_model.h"
#include "shell/menu_screen.h"
#include "text/lookback.h"
#include "text/text_window.h"

#include <optional>

namespace kaleid {
namespace {

// The value -1 has two meanings here: as a request it is the right click, as a right-click mode it
// is the lookback. The modes must agree with the numbers that `rmenu` and `roff` store.
constexpr int32_t RightClickRequest = -1;
constexpr int32_t RightClickOffMode = -2;
constexpr int32_t RightClickLookback = -1;
constexpr int32_t RightClickItemMenu = 1;

bool space_or_escape(EngineState& state) { return key_down(state, vk::Space) || key_down(state, vk::Escape); }

void show_whole_screen(EngineState& state) {
    refresh(state, nullptr);
    // The right and bottom edges are inclusive: a 640 by 480 display gives 0, 0, 639, 479.
    PixelRect whole{0, 0, state.screen.display.width - 1, state.screen.display.height - 1};
    show_with_window_effect(state, whole);
}

// Until the player clicks, presses Space or Escape, or a reset is asked for
// from the menu bar; false for the reset. A key tapped between two steps
// counts as well as one still held.
bool wait_for_erase_end(EngineState& state) {
    // The right click that opened the erase may still be noted; left set, it would end the wait at
    // the first message.
    state.input.right_click = false;
    for (;;) {
        state.backend->sleep_ms(2);
        Message m;
        if (take_message(state.backend->queue(), m)) {
            state.host->window_procedure(state, m);
            // The click flags are read after window_procedure has handled the message, since that
            // call is what can change them.
            if (state.input.left_click || state.input.right_click || key_pressed(state, m, vk::Space) ||
                key_pressed(state, m, vk::Escape))
                return true;
        }
        // Layers go on moving while the text window is hidden.
        animate_layers(state);
        if (state.interpreter.menu_reset_request) return false;
    }
}

void show_whole_screen_at_once(EngineState& state) {
    refresh(state, nullptr);
    show_instant(state, {0, 0, state.screen.display.width - 1, state.screen.display.height - 1});
}

// The page's text as it was when the menu opened (PageTextBackup): the menu
// screens draw over cleared text layers.
struct PageBackup {
    Surface layer;
    std::vector<uint8_t> coverage;
};

void restore_page(EngineState& state, const PageBackup& page) {
    state.text_window.layer = page.layer;
    state.text_window.coverage = page.coverage;
}

void close_menu(EngineState& state, const PageBackup& page) {
    restore_page(state, page);
    show_whole_screen_at_once(state);
}

// The chosen entry's kind, or nullopt when the menu was cancelled or a reset
// from the menu bar ended it.
std::optional<int32_t> choose_item(EngineState& state) {
    clear_text_layers(state);
    std::vector<std::string> texts;
    for (const SystemMenuItem& item : state.system_menu.items) texts.push_back(item.text);
    int32_t k = select_menu_item(state, texts);
    if (k < 0) return std::nullopt;
    return state.system_menu.items[static_cast<size_t>(k)].kind;
}

void item_menu(EngineState& state, int32_t request) {
    const bool right_click = request == RightClickRequest;
    TextWindow& w = state.text_window;
    ensure_text_layers(state);
    // The copy must come after ensure_text_layers and before choose_item, which clears the layers.
    const PageBackup page{w.layer, w.coverage};
    state.system_menu.menu_prepared = false;
    w.window_shown = false;
    int32_t kind = request;
    if (right_click) {
        std::optional<int32_t> chosen = choose_item(state);
        // This is tested before `chosen`, because a reset also gives nullopt, and close_menu would
        // then redraw a page that is about to go.
        if (state.interpreter.menu_reset_request) return;
        if (!chosen) return close_menu(state, page);
        kind = *chosen;
    }
    switch (kind) {
        case menu_kind::Lookback:
        case menu_kind::Lookback2:
            restore_page(state, page);
            // After a right click the screen still shows the item menu; the page is put back on it
            // before the lookback opens. A direct request never drew that menu.
            if (right_click) show_whole_screen_at_once(state);
            show_lookback(state);
            show_whole_screen_at_once(state);
            return;
        case menu_kind::WindowErase:
            restore_page(state, page);
            if (!right_click) w.window_shown = true;
            if (w.window_shown) window_erase(state);
            return;
        case menu_kind::Skip:
            run_menu_command(state, menu_id::Skip);
            return close_menu(state, page);
        default:  // the slot menus, the confirmations and the dialogs
            return close_menu(state, page);
    }
}

void run_right_click(EngineState& state) {
    int32_t mode = state.control_flow.right_click_mode;
    if (mode == RightClickSubroutineMode) {
        start_right_click_subroutine(state, state.control_flow.interrupted_wait_kind);
        return;
    }
    if (mode == RightClickLookback) {
        show_lookback(state);
        return;
    }
    // The mode is known by now, so what is left after this line is the plain case: hide the text
    // window if there is one to hide.
    if (mode == RightClickItemMenu) return item_menu(state, RightClickRequest);
    if (state.text_window.window_shown) window_erase(state);
}

}  // namespace

void system_menu(EngineState& state, int32_t request) {
    SystemMenuState& menu = state.system_menu;
    bool right_click = request == RightClickRequest;
    // `rmode` and `roff` stop the right click alone. A kind asked for directly goes on, unless the
    // mode is the subroutine, where nothing is opened.
    if (right_click && (state.control_flow.right_click_mode == RightClickOffMode || !menu.right_click_enabled))
        return;
    // Menus handle window messages while they wait, so a further click could come back here;
    // menu_mode makes that call return without effect.
    if (menu.menu_mode) return;
    menu.menu_mode = true;
    if (right_click)
        run_right_click(state);
    else if (state.control_flow.right_click_mode == RightClickLookback)
        show_lookback(state);
    else if (state.control_flow.right_click_mode != RightClickSubroutineMode)
        item_menu(state, request);
    menu.menu_mode = false;
}

void window_erase(EngineState& state) {
    TextWindow& w = state.text_window;
    // The flag is put back when the player ends the erase, so that the page returns as it was.
    // After a reset it stays false.
    bool in_scene = w.window_in_scene;
    w.window_in_scene = false;
    show_text_window_sprites(state, false);
    show_whole_screen(state);
    MessageQueue& queue = state.backend->queue();
    // Clicks queued before the window was hidden would otherwise bring it back at once.
    remove_all_messages(queue, MessageKind::LeftUp);
    remove_all_messages(queue, MessageKind::LeftDown);
    if (state.interpreter.menu_reset_request) return;  // the reset redraws
    if (!wait_for_erase_end(state)) return;
    while (space_or_escape(state)) pump_one(state);
    clear_clicks(state);
    w.window_in_scene = in_scene;
    // The release of the ending click may arrive late and must not count as a click on the page.
    remove_all_messages(queue, MessageKind::LeftUp);
    show_text_window_sprites(state, true);
    show_whole_screen(state);
}

void reset_system_menu_defaults(EngineState& state) {
    // Replaces the whole record, so the items and the look of the menus go back to their defaults
    // as well.
    state.system_menu = SystemMenuState{};
}

void reset_system_menu_for_game(EngineState& state) {
    // The items and the look are kept. A menu_mode left true would make system_menu refuse each
    // later request.
    state.system_menu.right_click_enabled = true;
    state.system_menu.menu_mode = false;
}

}  // namespace kaleid
