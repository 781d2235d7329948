/*
 * Forwards the wait step to the host held by the core.
 */
#include "engine/host.h"

#include "engine/core.h"

namespace kaleid {

bool pump_one(Core& core) { return core.host->pump_one(core); }

}  // namespace kaleid
