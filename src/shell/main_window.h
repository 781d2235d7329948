// The main window: its menu bar as the window shows it, the display mode,
// the cursor and the window's part of the game start.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

// The start-up menu with the installed fonts, once a process; the display
// mode the window opened in (--fullscreen) shows in its check marks.
void set_up_main_window(EngineState& state);
// Whether the window shows the bar now.
bool menu_bar_shown(const EngineState& state);
// Hands the window the menu as it is now.
void publish_menu(EngineState& state);
// Once the game reads the function keys, F10 no longer opens the bar.
void publish_f10_capture(EngineState& state);
void enter_full_screen(EngineState& state);
void show_windowed(EngineState& state);
// Full screen: the bar comes while the pointer is in the top 20 rows, and
// with a released Alt key.
void menu_follows_pointer(EngineState& state, int32_t y);
void menu_on_alt_release(EngineState& state);
// The window and menu steps of `game`.
void start_game_window(EngineState& state);
// `minimizewindow`.
void minimize_main_window(EngineState& state);

}  // namespace kaleid
