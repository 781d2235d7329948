// The engine's random generator, seeded from the clock (or --seed). It is the
// linear congruential generator of the runtime the scripts were written
// against, so that a seed gives the same sequence there and here.
#pragma once

#include <cstdint>

namespace kaleid {

struct Core;

struct RandomState {
    uint32_t seed = 0;  // the generator's whole state
};

void seed_random(Core& state, uint32_t seed);
// The next value, 0 … 32767.
int32_t next_random(Core& state);

}  // namespace kaleid
