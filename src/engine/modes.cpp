/*
 * Plain access to the mode flags kept in Core; no setter touches another mode, and kidoku mode can
 * only be read here.
 */
#include "engine/modes.h"

#include "engine/core.h"

namespace kaleid {

bool skip_mode_on(const Core& state) { return state.modes.skip_mode; }
void set_skip_mode(Core& state, bool on) { state.modes.skip_mode = on; }
bool kidoku_mode_on(const Core& state) { return state.modes.kidoku_mode; }
bool auto_mode_on(const Core& state) { return state.modes.auto_mode; }
void set_auto_mode(Core& state, bool on) { state.modes.auto_mode = on; }

}  // namespace kaleid
