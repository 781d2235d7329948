// Stand-in until the array commands are built: stores one element the way
// array_get reads it.
#include "engine/engine_state.h"
#include "engine/variables.h"

namespace kaleid {

void array_set(EngineState& state, const ArrayElement& element, int32_t value) {
    for (ArrayRecord& r : state.variables.arrays) {
        if (r.array_number != element.array) continue;
        int64_t offset = 0;
        for (size_t d = 0; d < element.indices.size(); ++d)
            offset = offset * (int64_t{r.largest_index[d]} + 1) + element.indices[d];
        r.storage[static_cast<size_t>(offset)] = value;
        return;
    }
}

}  // namespace kaleid
