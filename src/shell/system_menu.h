// What the player's right click (or Escape) does during a click wait or a
// choice, and what `systemcall` asks for directly: the window erase, the
// lookback, the right-click subroutine or the script's item menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid {

struct EngineState;

// Kinds of the item menu's entries; `systemcall` asks for them by number.
namespace menu_kind {
constexpr int32_t Lookback = 0, WindowErase = 1, Load = 2, Save = 3, Reset = 4, Skip = 5;
constexpr int32_t SaveDialog = 6, LoadDialog = 7, Lookback2 = 8, TitleReturn = 9, End = 10;
}  // namespace menu_kind

struct SystemMenuItem {
    std::string text;  // Shift_JIS, as shown
    int32_t kind = 0;
};

// The look of the menu screens; kept over resets, set again at each start-up.
struct MenuLook {
    int32_t font_width = 26, font_height = 26;
    int32_t pitch_x = 26, pitch_y = 28;
    bool bold = false, shadow = false;
    uint32_t window_color = 0x999999;
    uint32_t hover_color = 0xFFFFFF;
    uint32_t normal_color = 0xAAAAAA;
    uint32_t empty_color = 0x555599;
};

constexpr size_t MaxSystemMenuItems = 50;

struct SystemMenuState {
    std::vector<SystemMenuItem> items;
    bool right_click_enabled = true;  // rmode
    bool menu_mode = false;           // a menu is running: never entered twice
    bool menu_prepared = false;       // this menu screen is darkened already
    bool systemcall_active = false;
    MenuLook look;
};

// The right click when `request` is −1, else the item kind asked for directly.
void system_menu(EngineState& state, int32_t request);
// Hides the text window until the player clicks.
void window_erase(EngineState& state);
// The right-click settings every start-up begins from.
void reset_system_menu_defaults(EngineState& state);
// What reset_game puts back.
void reset_system_menu_for_game(EngineState& state);

}  // namespace kaleid
