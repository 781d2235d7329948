#include "text/text_layer.h"

#include "engine/engine_state.h"

namespace kaleid {

void compose_text_window(EngineState&, const PixelRect&) {}
bool text_window_behind_sprites(const EngineState&) { return false; }
void hide_window_for_scene_change(EngineState&, bool) {}

}  // namespace kaleid
