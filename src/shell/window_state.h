// The main window's own record: its menu, the display mode and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu_bar.h"
#include "shell/menu_model.h"

namespace kaleid {

struct WindowState {
    MenuModel menu;
    std::vector<std::string> fonts;  // the font menu's names, index = identifier
    bool menu_built = false;         // the start-up menu exists
    bool menu_removed = false;       // deletemenu: no bar at all
    bool menu_reset = false;         // resetmenu: the script builds its own
    bool menu_attached = true;
    bool menu_hidden = false;  // full screen: detached until the pointer comes to the top
    bool display_change = false;
    bool published_f10_opens = true;  // what the window was last told of F10
    bool fullscreen = false;
    std::optional<CursorImage> cursor;
    int32_t checked_font_item = menu_id::DefaultFont;
    std::array<std::string, 2> version_texts;  // Shift_JIS
    std::string caption;                        // Shift_JIS, as `caption` set it
};

}  // namespace kaleid
