// The script's side of the system menu: the right-click modes, the item
// menu's entries, the menus' look and the direct requests of `systemcall`.
#include <array>
#include <optional>
#include <string_view>

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expressions.h"
#include "engine/readers.h"
#include "graphics/colour_parameter.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "shell/engine_state.h"
#include "shell/lifecycle.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_model.h"
#include "shell/shell_commands.h"
#include "shell/system_menu.h"

namespace kaleid {
namespace {

// The same numbers as the right-click modes in system_menu.cpp; they must be changed together.
constexpr int32_t ItemMenuMode = 1;
constexpr int32_t OffMode = -2;

struct Keyword {
    std::string_view name;
    int32_t kind;
};

// The size must match the number of entries: a spare one would have an empty name and match an
// empty token. The same holds for the table below.
constexpr std::array<Keyword, 9> RmenuKeywords{{
    {"lookback", menu_kind::Lookback},
    {"windowerase", menu_kind::WindowErase},
    {"load", menu_kind::Load},
    {"save", menu_kind::Save},
    {"reset", menu_kind::Reset},
    {"skip", menu_kind::Skip},
    {"lookback2", menu_kind::Lookback2},
    {"resetdlg", menu_kind::TitleReturn},
    {"end", menu_kind::End},
}};

// Not the same set as for `rmenu`: "loaddlg" is found only here, "lookback2" and "end" only there.
// "rmenu", "savedlg" and "automode" are handled in run_systemcall.
constexpr std::array<Keyword, 8> SystemcallKeywords{{
    {"lookback", menu_kind::Lookback},
    {"windowerase", menu_kind::WindowErase},
    {"reset", menu_kind::Reset},
    {"resetdlg", menu_kind::TitleReturn},
    {"skip", menu_kind::Skip},
    {"load", menu_kind::Load},
    {"save", menu_kind::Save},
    {"loaddlg", menu_kind::LoadDialog},
}};

template <size_t N>
std::optional<int32_t> kind_of(const std::array<Keyword, N>& table, std::string_view token) {
    for (const Keyword& k : table)
        if (k.name == token) return k.kind;
    return std::nullopt;
}

// A zero byte counts too, for a last line without a newline.
bool at_line_end(const Core& state) {
    char c = current_byte(state);
    return c == '\n' || c == '\0';
}

// Reads pairs of text and keyword up to the end of the line: "Save",save,"Skip",skip makes two
// entries. At least one pair is required, as the end is tested only after a pair.
void cmd_rmenu(EngineState& state) {
    state.control_flow.right_click_mode = ItemMenuMode;
    std::vector<SystemMenuItem> items;
    for (;;) {
        std::string text = read_string(state);
        expect_comma(state);
        std::optional<int32_t> kind = kind_of(RmenuKeywords, read_token(state));
        // report_error must not return here, because *kind is read below.
        if (!kind) report_error(state, "エラー", msg("rmenu命令へのパラメータが間違っています。"));
        // The table has room for 50 entries; more would be written past it.
        if (items.size() == MaxSystemMenuItems)
            report_error(state, "エラー", msg("rmenu命令の項目が多すぎます。"));
        items.push_back({std::move(text), *kind});
        skip_blanks(state);
        if (at_line_end(state)) break;
        expect_comma(state);
    }
    // The list is replaced only once the whole line has been read, so an error part of the way
    // leaves the former entries.
    state.system_menu.items = std::move(items);
}

void cmd_rmode(EngineState& state) { state.system_menu.right_click_enabled = evaluate_expression(state) != 0; }
void cmd_roff(EngineState& state) { state.control_flow.right_click_mode = OffMode; }

void cmd_menusetwindow(EngineState& state) {
    MenuLook& look = state.system_menu.look;
    // The six numbers are read in a loop, so that they are evaluated from left to right as the
    // script is read.
    std::array<int32_t, 6> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) expect_comma(state);
        v[i] = evaluate_expression(state);
    }
    look.font_width = v[0];
    look.font_height = v[1];
    // The script gives the gap between characters, while the look keeps the distance from one to
    // the next: size 26, 26 with gaps 0, 2 gives pitches of 26 and 28, the defaults.
    look.pitch_x = v[2] + v[0];
    look.pitch_y = v[3] + v[1];
    look.bold = v[4] != 0;
    look.shadow = v[5] != 0;
    expect_comma(state);
    skip_blanks(state);
    // The comma is required but the colour is not: without a '#' the former window colour stays.
    if (current_byte(state) == '#') look.window_color = static_cast<uint32_t>(read_hash_colour(state));
}

// Unlike the window colour above, these colours must be given; anything but a '#' is an error.
uint32_t read_select_colour(EngineState& state) {
    skip_blanks(state);
    if (current_byte(state) != '#') report_error(state, "エラー", msg("menuselectcolorのパラメータが違います。"));
    return static_cast<uint32_t>(read_hash_colour(state));
}

void cmd_menuselectcolor(EngineState& state) {
    MenuLook& look = state.system_menu.look;
    look.hover_color = read_select_colour(state);
    expect_comma(state);
    look.normal_color = read_select_colour(state);
    expect_comma(state);
    look.empty_color = read_select_colour(state);
}

void run_systemcall(EngineState& state, std::string_view token) {
    // -1 is the right click itself, so this request is subject to `rmode` and `roff`, while the
    // kinds from the table are not.
    if (token == "rmenu") return system_menu(state, -1);
    if (std::optional<int32_t> kind = kind_of(SystemcallKeywords, token)) return system_menu(state, *kind);
    if (token == "savedlg") {
        // The text must be read although it is not used, to move the script past it before the
        // menu opens.
        read_string(state);  // a caption nothing shows
        expect_comma(state);
        return system_menu(state, menu_kind::SaveDialog);
    }
    if (token == "automode") return run_menu_command(state, menu_id::AutoMode);
    report_error(state, "エラー", msg("systemcall命令へのパラメータが間違っています。"));
}

void cmd_systemcall(EngineState& state) {
    // A release still queued from an earlier click could otherwise answer the menu that is about
    // to open.
    remove_all_messages(state.backend->queue(), MessageKind::LeftUp);
    SystemMenuState& menu = state.system_menu;
    menu.systemcall_active = true;
    run_systemcall(state, read_token(state));
    menu.systemcall_active = false;
    // A reset asked for during the menu waits until here, when the menu has returned and
    // systemcall_active is off again, so the state is not reset underneath a running menu.
    if (state.interpreter.reset_pending) reset_game(state);
}

}  // namespace

std::span<const CommandDecl> system_menu_commands() {
    // Static storage keeps the table alive after the return, as the span only points at it.
    static constexpr CommandDecl commands[] = {
        {"menuselectcolor", CommandPhase::Define, on<cmd_menuselectcolor>},
        {"menusetwindow", CommandPhase::Define, on<cmd_menusetwindow>},
        {"rmenu", CommandPhase::Define, on<cmd_rmenu>},
        {"rmode", CommandPhase::Game, on<cmd_rmode>},
        {"roff", CommandPhase::Define, on<cmd_roff>},
        {"systemcall", CommandPhase::Game, on<cmd_systemcall>},
    };
    return commands;
}

}  // namespace kaleid
