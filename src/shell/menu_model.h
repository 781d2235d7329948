// The main window's menu: a tree of items with command identifiers and check
// marks, the player's way to the settings. The engine owns it; the window
// only draws a copy (platform/menu_bar.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu_bar.h"

namespace kaleid {

// Command identifiers of the menu, the accelerator and the script's menu
// commands; 0 … MenuFontLimit - 1 choose an installed font.
namespace menu_id {
constexpr int32_t End = 40001;
constexpr int32_t FullScreen = 40002;
constexpr int32_t Window = 40003;
constexpr int32_t DefaultFont = 40004;
constexpr int32_t Version = 40005;
constexpr int32_t Skip = 40006;
constexpr int32_t PageDisplayOn = 40007;
constexpr int32_t PageDisplayOff = 40008;
constexpr int32_t TextSlow = 40014;
constexpr int32_t TextNormal = 40015;
constexpr int32_t TextFast = 40016;
constexpr int32_t SoundOn = 40017;
constexpr int32_t SoundOff = 40018;
constexpr int32_t AutoMode = 40019;
constexpr int32_t CdDrive = 40020;
constexpr int32_t CdOn = 40021;
constexpr int32_t CdOff = 40022;
constexpr int32_t Volume = 40024;
constexpr int32_t KidokuOn = 40025;
constexpr int32_t KidokuOff = 40026;
constexpr int32_t Reset = 40028;
constexpr int32_t ToggleDisplay = 40029;
constexpr int32_t TextSpeed = 40030;
}  // namespace menu_id

constexpr int32_t MenuFontLimit = 400;
constexpr size_t MenuFontNameBytes = 999;

struct MenuItem {
    std::string text;  // Shift_JIS
    int32_t id = -1;   // -1: a submenu
    bool checked = false;
    std::vector<MenuItem> children;

    bool is_submenu() const { return id < 0; }
};

struct MenuModel {
    std::vector<MenuItem> items;
};

// The built-in menu, the installed fonts (Shift_JIS names, at most
// MenuFontLimit) inserted before デフォルト with their index as identifier.
MenuModel default_menu(const std::vector<std::string>& fonts);
// The submenu "font" of a custom menu: デフォルト checked, then the fonts.
MenuItem font_submenu(std::string_view text, const std::vector<std::string>& fonts);

// The first item with that identifier, searching submenus too.
MenuItem* find_menu_item(MenuModel& menu, int32_t id);
const MenuItem* find_menu_item(const MenuModel& menu, int32_t id);
void set_menu_check(MenuModel& menu, int32_t id, bool checked);
bool menu_checked(const MenuModel& menu, int32_t id);
std::vector<int32_t> checked_menu_ids(const MenuModel& menu);

// At the top of the bar, or of the first submenu `depth` levels down; false
// when there is no submenu that deep.
bool insert_menu_item(MenuModel& menu, MenuItem item, int32_t depth);
// False when the bar has no item at that position.
bool delete_bar_item(MenuModel& menu, int32_t position);
// Without auto mode: the top-level auto-mode item and a submenu's third item
// when it is the volume dialog (the bar's first ten positions).
void remove_auto_mode_items(MenuModel& menu);

// The copy the window draws, in UTF-8.
MenuBar menu_bar_for(const MenuModel& menu);

// The command of an `insertmenu` keyword (any case); nullopt when unknown.
std::optional<int32_t> menu_keyword_command(std::string_view keyword);

}  // namespace kaleid
