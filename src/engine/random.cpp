#include "engine/random.h"

#include "engine/engine_state.h"

namespace kaleid {

void seed_random(EngineState& state, uint32_t seed) { state.random.seed = seed; }

}  // namespace kaleid
