// What the window messages leave behind for the waits and scripts to read,
// and the keyboard as the waits see it.
#pragma once

#include <cstdint>

namespace kaleid {

struct InteractionFloor;
struct Message;

struct KeyReports {
    bool report_page = false;
    bool report_pageup = false;
    bool report_insert = false;
    bool report_zxc = false;
    bool report_cursor = false;
    bool report_enter = false;
    bool report_tab = false;
    bool report_function = false;
    bool report_skip_change = false;
    bool report_wheel = false;
    bool report_esc_space = false;
    bool space_is_click = false;
    bool esc_moves_cursor = false;
    int32_t esc_cursor_x = 0;
    int32_t esc_cursor_y = 0;
};

struct InputState {
    int32_t last_message = -1;  // a MessageKind, -1 before any
    int32_t last_param = 0;     // mouse x, character, wheel delta or command code
    int32_t last_y = 0;
    int32_t wheel_turn = 0;     // the delta of a wheel message, until a wait takes it
    bool left_click = false;
    bool right_click = false;
    int32_t click_x = 0;
    int32_t click_y = 0;
    bool ctrl_alt = false;
    bool mode_verso = false;
    KeyReports reports;
    int64_t timer_base = 0;
};

// True only while the game window has the focus and the key is held.
bool key_down(InteractionFloor& state, int32_t vk);
// The momentary skip: Ctrl, or Ctrl with Alt after `ctrlalt`.
bool ctrl_held(InteractionFloor& state);

// The window procedure's share of a mouse, key or character message.
void record_input_message(InteractionFloor& state, const Message& message);
void clear_clicks(InteractionFloor& state);
// The report switches that btndef clears with the other button settings.
void clear_button_key_reports(InteractionFloor& state);

}  // namespace kaleid
