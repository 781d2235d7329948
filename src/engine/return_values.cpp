/*
 * Gives access to the result pair in Core. Number and text are set separately, so setting one
 * leaves the other standing.
 */
#include "engine/return_values.h"

#include "engine/core.h"

namespace kaleid {

void set_return_number(Core& state, int32_t value) { state.returns.number = value; }
void set_return_string(Core& state, std::string text) { state.returns.text = std::move(text); }
int32_t return_number(const Core& state) { return state.returns.number; }
const std::string& return_string(const Core& state) { return state.returns.text; }

}  // namespace kaleid
