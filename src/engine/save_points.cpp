/*
 * Splits a save point in two: taking it records the position and a pending flag, settling it
 * clears the flag and has the host write.
 */
#include "engine/save_points.h"

#include "engine/core.h"
#include "engine/host.h"

namespace kaleid {

bool save_points_enabled(const Core& state) { return state.save.save_points_on; }

void disable_save_point_once(Core& state) {
    // Must come before switching off, so that the pending point is still written.
    settle_save_point(state);
    state.save.save_points_on = false;
}

void take_save_point(Core& state) {
    ++state.save.save_points_taken;
    state.save.point_pending = true;
    // Replaces the position of an unsettled point.
    state.save.point_position = state.script_pos;
}

void settle_save_point(Core& state) {
    if (!state.save.point_pending) return;
    state.save.point_pending = false;
    if (state.host) state.host->write_save_point(state);
}

void enable_error_save(Core& state) { state.save.error_save = true; }

void reset_save_state(Core& state) { state.save.save_points_on = true; }

}  // namespace kaleid
