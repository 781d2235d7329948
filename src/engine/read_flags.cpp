/*
 * Keeps the bitmap that records which script positions have been passed. Marking also compares old
 * and new state: meeting a position not marked before can switch skip mode off.
 */
#include "engine/read_flags.h"

#include "engine/core.h"
#include "engine/modes.h"

namespace kaleid {

bool read_flags_present(const Core& state) { return state.read_flags.present; }

bool position_was_read(const Core& state, int32_t position) {
    const ReadFlagState& flags = state.read_flags;
    // Position 19 is byte 2, bit 3.
    size_t byte = static_cast<size_t>(position) / 8;
    if (!flags.present || position < 0 || byte >= flags.bits.size()) return false;
    return (flags.bits[byte] >> (position % 8)) & 1;
}

// One bit for every script byte: the last few bytes get theirs too, although
// the stored file keeps length / 8 bytes.
void create_read_flags(Core& state) {
    state.read_flags.present = true;
    // Rounded up, so a length of 17 gets 3 bytes.
    state.read_flags.bits.assign((static_cast<size_t>(state.script.length) + 7) / 8, 0);
}

void update_read_flags(Core& state) { update_read_flags_range(state, state.script_pos, state.script_pos + 1); }

void update_read_flags_range(Core& state, int32_t from, int32_t to) {
    ReadFlagState& flags = state.read_flags;
    if (!flags.present) return;
    bool unread = false;
    for (int32_t pos = from; pos < to; ++pos) {
        size_t byte = static_cast<size_t>(pos) / 8;
        if (byte >= flags.bits.size()) {
            // A position past the bitmap has nowhere to be marked, so it counts as unread on each
            // pass.
            unread = true;
            continue;
        }
        uint8_t mask = static_cast<uint8_t>(1u << (pos % 8));
        unread |= !(flags.bits[byte] & mask);
        flags.bits[byte] |= mask;
    }
    // Checked after the loop, so the whole range is marked before skip mode changes, and that
    // happens at most once.
    if (unread && kidoku_mode_on(state)) set_skip_mode(state, false);
}

}  // namespace kaleid
