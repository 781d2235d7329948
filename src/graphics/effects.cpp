#include "graphics/effects.h"

#include "engine/engine_state.h"

namespace kaleid {

void run_effect(EngineState&, int32_t, int32_t, std::string_view, const PixelRect*) {}
void show_dirty(EngineState&) {}
void show_with_window_effect(EngineState&, const PixelRect&) {}
void show_instant(EngineState&, const PixelRect&) {}

}  // namespace kaleid
