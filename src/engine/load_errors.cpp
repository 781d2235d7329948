#include "engine/load_errors.h"

#include "shell/engine_state.h"

namespace kaleid {

bool load_errors_suppressed(const EngineState& state) { return state.load_errors.suppressed; }
void suppress_load_errors(EngineState& state) { state.load_errors.suppressed = true; }

}  // namespace kaleid
