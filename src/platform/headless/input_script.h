// The scripted input of headless runs: one event a line, delivered when the
// virtual clock reaches its time, through the same queue as real input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaleid {

enum class InputEventKind { Click, RightClick, Press, Release, Move, Key, KeyDown, KeyUp, Wheel, Text, Close, Menu };

struct InputEvent {
    int64_t time_ms = 0;
    InputEventKind kind = InputEventKind::Click;
    bool has_position = false;
    int32_t x = 0, y = 0;
    int32_t key = 0;       // virtual-key code; wheel: +120 up, -120 down; menu: command id
    std::string text;      // UTF-8, for Text
};

enum class InputAnswer { Yes, No, Ok, Cancel };

struct InputScript {
    std::vector<InputEvent> events;   // sorted by time, file order kept within a time
    std::vector<InputAnswer> answers; // in file order
};

// Parses the whole file text; on failure returns false and sets `error` to a
// message naming the line.
bool parse_input_script(std::string_view text, InputScript& out, std::string& error);

}  // namespace kaleid
