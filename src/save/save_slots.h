// Save slots: the files a game is saved into and loaded from.
#pragma once

namespace kaleid {

struct EngineState;

// With errorsave on, the game is saved into slot 999 before an error ends it.
void save_error_slot(EngineState& state);

}  // namespace kaleid
