// Read flags: one bit per script byte, set as the interpreter passes it.
#pragma once

#include <cstdint>
#include <vector>

namespace kaleid {

struct Core;

struct ReadFlagState {
    bool present = false;
    std::vector<uint8_t> bits;  // (ScriptLength + 7) / 8 bytes
};

bool read_flags_present(const Core& state);
// Whether the interpreter has passed this script position (false beyond the bitmap).
bool position_was_read(const Core& state, int32_t position);
// `kidokuskip`: one bit per script byte, all unread.
void create_read_flags(Core& state);
// Marks ScriptPos as read; with kidoku mode on, unread text ends skip mode.
void update_read_flags(Core& state);
// Marks the bytes from `from` up to before `to` like update_read_flags at each
// of them, in one pass.
void update_read_flags_range(Core& state, int32_t from, int32_t to);

}  // namespace kaleid
