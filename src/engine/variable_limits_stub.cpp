// Stand-in until the variable limits are built: no variable has limits yet.
#include "engine/variables.h"

namespace kaleid {

void apply_variable_limits(EngineState&) {}

}  // namespace kaleid
