// What the window's menu bar shows: a tree of items, drawn by the window and
// owned by the engine, which hands over a fresh copy whenever it changes. A
// chosen item comes back as a command message with its identifier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaleid {

struct MenuBarItem {
    std::string label_utf8;
    int32_t id = -1;  // the command it posts; -1 for a submenu
    bool checked = false;
    std::vector<MenuBarItem> children;  // a submenu when not empty or id is -1
};

struct MenuBar {
    std::vector<MenuBarItem> items;
    bool shown = false;          // attached to the window
    bool f10_opens = true;       // F10 (and Alt) open the bar unless the game reads F10
};

// A cursor picture: 32-bit RGBA rows, top-down, and its hot spot.
struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hot_x = 0;
    int32_t hot_y = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace kaleid
