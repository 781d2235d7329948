// The script's menu commands: a custom menu built item by item, the bar
// removed or shortened, the commands that act as a menu click, the cursor
// and the version texts.
#include <string>

#include "engine/commands.h"
#include "engine/destinations.h"
#include "engine/errors.h"
#include "engine/readers.h"
#include "engine/variables.h"
#include "graphics/cursor_files.h"
#include "graphics/resource_files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/main_window.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_model.h"
#include "text/click_wait.h"

namespace kaleid {
namespace {

// Number of rounds given to handle_window_messages on each side of a posted menu command.
constexpr int32_t MenuMessageRounds = 50;
// The version in the default version text as a whole number: 2.49 times 100 is 249.
constexpr int32_t VersionNumber = 249;

void cmd_resetmenu(EngineState& state) {
    WindowState& w = state.window;
    if (w.menu_reset) report_error(state, "エラー", msg("resetmenuは一度だけしか使えません。"));
    // insertmenu refuses to work until this is set, and start_game_window uses it to tell a custom
    // menu, whose check marks must be filled in, from the built-in one.
    w.menu_reset = true;
    w.menu.items.clear();
    w.menu_attached = false;  // the game start attaches the new one
    publish_menu(state);
}

// A keyword may be written bare or as a string.
std::string read_keyword(EngineState& state) {
    skip_blanks(state);
    char c = current_byte(state);
    // One of these bytes starts a string expression; anything else is read as a bare word first.
    if (c == '"' || c == '$' || c == '(' || c == '[') return read_string(state);
    int32_t start = state.script_pos;
    std::string token = read_token(state);
    // A bare word may also be the script's own name for a string. Reading it as a token has moved
    // past it, so the position goes back before read_string sees it. An alias called font thus
    // wins over the keyword font.
    if (string_alias(state, token)) {
        state.script_pos = start;
        return read_string(state);
    }
    // Blanks after a bare word are skipped so that insertmenu finds the comma before its depth, as
    // in: font , 1.
    skip_blanks(state);
    return token;
}

MenuItem item_for_keyword(EngineState& state, const std::string& text, const std::string& keyword) {
    // Command keywords are looked up first, so font and sub are tried only when no command has
    // that name.
    if (std::optional<int32_t> id = menu_keyword_command(keyword)) {
        if (*id == menu_id::TextSpeed) state.click_wait.speed_dialog_present = true;
        return MenuItem{text, *id, false, {}};
    }
    std::string lower = keyword;
    // Only A to Z are changed, so Font and FONT both match while the bytes of other characters
    // stay as they are.
    for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (lower == "font") return font_submenu(text, state.window.fonts);
    // An id of -1 marks an item without a command of its own, a parent for items inserted at a
    // deeper level.
    if (lower == "sub") return MenuItem{text, -1, false, {}};
    report_error(state, "エラー", msg("メニューカスタマイズ指定が間違っています。"));
}

void cmd_insertmenu(EngineState& state) {
    std::string text = read_string(state);
    expect_comma(state);
    std::string keyword = read_keyword(state);
    // Without a third argument the item goes to level 0.
    int32_t depth = 0;
    if (take_byte(state, ',')) depth = read_number(state);
    if (!state.window.menu_reset)
        report_error(state, "エラー", msg("resetmenuを使わないとメニューをカスタムできません。"));
    MenuItem item = item_for_keyword(state, text, keyword);
    // A negative depth is caught before the call, so insert_menu_item gets 0 or more; it fails
    // when there is no submenu to take the item at that level.
    if (depth < 0 || !insert_menu_item(state.window.menu, std::move(item), depth))
        report_error(state, "エラー", msg("insertmenuの階層%dにサブメニューがありません。", {int64_t{depth}}));
    publish_menu(state);
}

void cmd_deletemenu(EngineState& state) {
    // menu_bar_shown tests this flag first, so the bar stays away even when the game start
    // attaches a custom menu.
    state.window.menu_removed = true;
    state.window.menu_attached = false;
    publish_menu(state);
}

void cmd_killmenu(EngineState& state) {
    int32_t position = read_number(state);
    if (!delete_bar_item(state.window.menu, position))
        report_error(state, "エラー", msg("killmenuの位置%dにメニュー項目がありません。", {int64_t{position}}));
    publish_menu(state);
}

// The menu id is a template argument, so each command gets a plain function of its own that fits
// the constexpr table below.
template <int32_t Command>
void cmd_menu_post(EngineState& state) {
    // Messages that came earlier are dealt with before the command is posted; the second call
    // gives the command its turn before the script goes on.
    handle_window_messages(state, MenuMessageRounds);
    post_message(state.backend->queue(), {MessageKind::Command, 0, 0, Command});
    handle_window_messages(state, MenuMessageRounds);
}

void cmd_minimizewindow(EngineState& state) { minimize_main_window(state); }

// The file is read and decoded before anything is stored, so a missing or unreadable one leaves
// the present cursor in place.
void set_cursor(EngineState& state, const std::string& file) {
    std::optional<std::vector<uint8_t>> bytes = read_resource(state, file);
    if (!bytes) report_error(state, "エラー", msg("カーソルファイルが見つかりません。"));
    std::optional<CursorImage> image = decode_cursor_file(*bytes);
    if (!image) report_error(state, "エラー", msg("カーソルファイル%sを読めません。", {std::string_view(file)}));
    state.window.cursor = std::move(*image);
    // The backend is given a pointer into the window state, not to the local image, which ends
    // with this function.
    state.backend->set_cursor_image(&*state.window.cursor);
}

void cmd_mousecursor(EngineState& state) {
    skip_blanks(state);
    int32_t start = state.script_pos;
    char c = current_byte(state);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // A letter or underscore begins a bare word, which must be off or a string alias; any other
    // start is left to read_string.
    if (letter) {
        std::string token = read_token(state);
        if (token == "off") {
            state.window.cursor.reset();
            state.backend->set_cursor_image(nullptr);
            return;
        }
        if (!string_alias(state, token))
            report_error(state, "エラー", msg("mousecursorのパラメータは、offかファイル名です。"));
        // Back to the start of the alias, so that read_string can look it up itself.
        state.script_pos = start;
    }
    set_cursor(state, read_string(state));
}

void cmd_getversion(EngineState& state) {
    int32_t number = read_numeric_destination(state, "getversionの第一引数は数字変数です。");
    set_numeric_variable(state, number, VersionNumber);
}

void cmd_versionstr(EngineState& state) {
    std::string first = read_string(state);
    expect_comma(state);
    std::string second = read_string(state);
    // Each text is cut to its first 255 bytes, counted in bytes and not in characters: one of 300
    // bytes loses its last 45.
    state.window.version_texts = {first.substr(0, 255), second.substr(0, 255)};
}

}  // namespace

std::span<const CommandDecl> menu_commands() {
    // Static, because the returned span only points at the array and must stay valid after the
    // call. The commands that shape the menu belong to the define phase, those that act as a click
    // on it to the game phase.
    static constexpr CommandDecl commands[] = {
        {"resetmenu", CommandPhase::Define, on<cmd_resetmenu>},
        {"insertmenu", CommandPhase::Define, on<cmd_insertmenu>},
        {"deletemenu", CommandPhase::Define, on<cmd_deletemenu>},
        {"killmenu", CommandPhase::Define, on<cmd_killmenu>},
        {"menu_full", CommandPhase::Game, on<cmd_menu_post<menu_id::FullScreen>>},
        {"menu_window", CommandPhase::Game, on<cmd_menu_post<menu_id::Window>>},
        {"menu_end", CommandPhase::Game, on<cmd_menu_post<menu_id::End>>},
        {"menu_click_page", CommandPhase::Game, on<cmd_menu_post<menu_id::PageDisplayOn>>},
        {"menu_click_def", CommandPhase::Game, on<cmd_menu_post<menu_id::PageDisplayOff>>},
        {"menu_automode", CommandPhase::Game, on<cmd_menu_post<menu_id::AutoMode>>},
        {"menu_dwavvol", CommandPhase::Game, on<cmd_menu_post<menu_id::Volume>>},
        {"menu_cd_on", CommandPhase::Game, on<cmd_menu_post<menu_id::CdOn>>},
        {"menu_cd_off", CommandPhase::Game, on<cmd_menu_post<menu_id::CdOff>>},
        {"minimizewindow", CommandPhase::Game, on<cmd_minimizewindow>},
        {"mousecursor", CommandPhase::Common, on<cmd_mousecursor>},
        {"getversion", CommandPhase::Common, on<cmd_getversion>},
        {"versionstr", CommandPhase::Define, on<cmd_versionstr>},
    };
    return commands;
}

}  // namespace kaleid
