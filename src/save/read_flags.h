// Read flags: one bit per script byte, set as the interpreter passes it.
#pragma once

#include <cstdint>
#include <vector>

namespace kaleid {

struct EngineState;

struct ReadFlagState {
    bool present = false;
    std::vector<uint8_t> bits;  // ScriptLength / 8 bytes
};

// Marks ScriptPos as read; with kidoku mode on, unread text ends skip mode.
void update_read_flags(EngineState& state);

}  // namespace kaleid
