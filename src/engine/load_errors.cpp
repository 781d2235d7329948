/*
 * Reads and sets one flag; once set, nothing here clears it again.
 */
#include "engine/load_errors.h"

#include "engine/core.h"

namespace kaleid {

bool load_errors_suppressed(const Core& state) { return state.load_errors.suppressed; }
void suppress_load_errors(Core& state) { state.load_errors.suppressed = true; }

}  // namespace kaleid
