// The shell's questions about the application record (engine/app_state.h).
#pragma once

#include <string>

#include "engine/app_state.h"

namespace kaleid {

struct EngineState;

// The CD drive the player chose (Shift_JIS), empty for the default drive.
const std::string& cd_drive_name(const EngineState& state);

// "debug." and the build's three-digit code.
std::string debug_marker_file_name();

}  // namespace kaleid
