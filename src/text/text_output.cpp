#include "text/text_output.h"

#include "engine/engine_state.h"

namespace kaleid {

void output_text(EngineState& state, std::string_view segment) {
    state.text_output.transcript.emplace_back(segment);
}

}  // namespace kaleid
