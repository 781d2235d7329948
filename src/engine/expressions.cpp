#include "engine/expressions.h"

#include "engine/readers.h"

namespace kaleid {

int32_t evaluate_expression(EngineState& state) { return read_number(state); }

}  // namespace kaleid
