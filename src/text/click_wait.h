// How fast text appears and how the engine waits between text: the click
// wait behind `@` (kind 1) and `\` (kind 2) and of `click` (kind 0), with
// animated cursors; the speed levels; skip, auto and autoclick modes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/surface.h"

namespace kaleid {

struct TextFloor;
struct CommandDecl;

struct WaitCursor {
    Surface surface;
    std::string tag;
    int32_t x = 0;
    int32_t y = 0;
    bool relative = true;
};

struct ClickWaitState {
    std::array<int32_t, 3> default_speeds{40, 10, 0};  // slow, normal, fast
    int32_t speed_level = 1;
    int32_t speed_dialog_min = 0;
    int32_t speed_dialog_max = 0;
    bool speed_dialog_present = false;
    bool automode_available = false;
    int32_t automode_time = 1000;
    bool page_display = false;
    bool autoclick_on = false;
    int32_t autoclick_ms = 0;
    std::array<WaitCursor, 2> cursors;
    int32_t wait_kind = 0;
    int32_t wait_cursor_x = 0;
    int32_t wait_cursor_y = 0;
    int32_t chars_in_segment = 0;  // of the last segment typed, for auto mode
    Surface cursor_background;     // the display under the cursor during a wait
};

// Waits for the player or a reading mode. `pen_x`, `pen_y` are the pen
// position after the last character, the origin of relative cursors.
void click_wait(TextFloor& state, int32_t kind, int32_t pen_x, int32_t pen_y);
// Skip mode, or Ctrl held (with ctrlalt, Ctrl and Alt).
bool is_skipping(TextFloor& state);
// The delay after each typed character: text_speed, or the player's level.
int32_t character_delay(const TextFloor& state, int32_t text_speed);
// The auto-mode condition: voices done and the time passed since `start`.
bool auto_delay_passed(TextFloor& state, int64_t start);
// The text output tells how many characters the last segment had.
void note_segment_length(TextFloor& state, int32_t characters);
// Menu command "選択肢まで進む" (also the n key): skip mode, unless the text
// here was never read while unread text stops skipping.
void request_skip_mode(TextFloor& state);
bool page_display_on(const TextFloor& state);
void set_page_display(TextFloor& state, bool on);
bool autoclick_on(const TextFloor& state);

// Reset: modes off and the default cursors loaded again.
void reset_click_waits(TextFloor& state);
std::span<const CommandDecl> click_wait_commands();

}  // namespace kaleid
