// The engine's random generator, seeded from the clock (or --seed).
#pragma once

#include <cstdint>

namespace kaleid {

struct EngineState;

struct RandomState {
    uint32_t seed = 0;
};

void seed_random(EngineState& state, uint32_t seed);

}  // namespace kaleid
