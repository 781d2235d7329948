/*
 * Looks up a library's "Effect" and lets it draw into the engine's own surfaces, returning true
 * once the call has come back.
 */
#include "plugin/effect_library.h"

#include <kaleid/plugin.h>

#include "plugin/floor.h"
#include "plugin/library_names.h"
#include "plugin/plugin_call.h"
#include "plugin/plugin_handles.h"
#include "sound/library_cache.h"

namespace kaleid {

bool run_effect_library(PluginFloor& state, std::string_view library, const PixelRect& rect, int32_t duration) {
    const LibraryName name = split_library_name(library);
    // Checked before the lookup, so a name that is not allowed never reaches library_function.
    if (!plugin_library_allowed(name.library)) return false;
    auto effect = reinterpret_cast<KaleidEffectFunction>(library_function(state, name.library, "Effect"));
    if (!effect) return false;
    ScreenState& screen = state.screen;
    const int area[4] = {rect.left, rect.top, rect.right, rect.bottom};
    PluginCall call(state);
    // The effect gets pointers to area and to the options inside name, both locals that end with
    // this function.
    effect(surface_handle(screen.window_buffer), surface_handle(screen.display), surface_handle(screen.compose),
           screen.display.pixels.data(), screen.compose.pixels.data(), area, name.options.c_str(), duration);
    call.finish();
    return true;
}

}  // namespace kaleid
