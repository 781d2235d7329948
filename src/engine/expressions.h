// Numeric expressions and conditions.
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

// An expression parameter at ScriptPos: the value, with the blanks after it skipped.
int32_t evaluate_expression(EngineState& state);

}  // namespace kaleid
