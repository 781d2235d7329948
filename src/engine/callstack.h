// The one return stack of gosub, user commands, for loops, the pretext and
// text subroutines, choices, buttons and the right-click subroutine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kaleid {

struct Core;

// Return entries are one word, the position to continue at (≥ 0). A for loop
// pushes a frame of four words: variable number, end value, step, and the
// negated position of the loop body, so a frame is told by its top word.
struct CallStack {
    static constexpr int32_t Capacity = 1000;
    std::array<int32_t, Capacity> words{};
    int32_t depth = 0;
};

constexpr int32_t LoopFrameWords = 4;

// Pushes ScriptPos-like words; refuses with the caller's stack-error message
// when more than `limit` words are in use already.
void push_call(Core& state, int32_t word, std::string_view overflow_message_utf8,
               int32_t limit = 999);
// A whole loop frame is on top (a return position of 0 counts as a return entry).
bool loop_frame_on_top(const CallStack& stack);

}  // namespace kaleid
