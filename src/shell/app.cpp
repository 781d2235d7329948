/*
 * Hands out the chosen CD drive's name without copying it.
 */
#include "shell/app.h"

#include "shell/engine_state.h"

namespace kaleid {

const std::string& cd_drive_name(const EngineState& state) { return state.app.cd_drive_name; }

}  // namespace kaleid
