/*
 * Steps the seed in Core modulo 2^32 for each draw and returns its bits 16 to 30.
 */
#include "engine/random.h"

#include "engine/core.h"

namespace kaleid {

void seed_random(Core& state, uint32_t seed) { state.random.seed = seed; }

int32_t next_random(Core& state) {
    state.random.seed = state.random.seed * 214013u + 2531011u;
    return static_cast<int32_t>((state.random.seed >> 16) & 0x7FFFu);
}

}  // namespace kaleid
