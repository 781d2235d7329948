#include "engine/save_points.h"

#include "engine/core.h"

namespace kaleid {

bool save_points_enabled(const Core& state) { return state.save.save_points_on; }

void disable_save_point_once(Core& state) { state.save.save_points_on = false; }

void take_save_point(Core& state) { ++state.save.save_points_taken; }

void enable_error_save(Core& state) { state.save.error_save = true; }

void reset_save_state(Core& state) { state.save.save_points_on = true; }

}  // namespace kaleid
