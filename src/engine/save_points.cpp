#include "engine/save_points.h"

#include "shell/engine_state.h"

namespace kaleid {

bool save_points_enabled(const EngineState& state) { return state.save.save_points_on; }

void disable_save_point_once(EngineState& state) { state.save.save_points_on = false; }

void take_save_point(EngineState& state) { ++state.save.save_points_taken; }

void enable_error_save(EngineState& state) { state.save.error_save = true; }

void reset_save_state(EngineState& state) { state.save.save_points_on = true; }

}  // namespace kaleid
