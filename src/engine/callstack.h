// The one return stack of gosub, user commands, for loops, the pretext and
// text subroutines, choices, buttons and the right-click subroutine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kaleid {

struct EngineState;

struct CallStack {
    static constexpr int32_t Capacity = 1000;
    std::array<int32_t, Capacity> words{};
    int32_t depth = 0;
};

// Pushes ScriptPos-like words; refuses with the caller's stack-error message
// when more than `limit` words are in use already.
void push_call(EngineState& state, int32_t word, std::string_view overflow_message_utf8, int32_t limit = 999);
int32_t pop_call(EngineState& state);

}  // namespace kaleid
