#include "engine/return_values.h"

#include "shell/engine_state.h"

namespace kaleid {

void set_return_number(EngineState& state, int32_t value) { state.returns.number = value; }
void set_return_string(EngineState& state, std::string text) { state.returns.text = std::move(text); }
int32_t return_number(const EngineState& state) { return state.returns.number; }
const std::string& return_string(const EngineState& state) { return state.returns.text; }

}  // namespace kaleid
