/*
 * Turns engine records into the opaque pointers plug-ins hold; the way back only compares
 * addresses and does not dereference the handle, so a foreign value yields null.
 */
#include "plugin/plugin_handles.h"

#include "plugin/floor.h"

namespace kaleid {

void* window_handle(PluginFloor& state) { return &state.app; }

void* instance_handle(PluginFloor& state) { return &state.plugins; }

void* surface_handle(Surface& surface) { return &surface; }

Surface* surface_of_handle(PluginFloor& state, void* handle) {
    ScreenState& screen = state.screen;
    for (Surface* s : {&screen.display, &screen.compose, &screen.background, &screen.work, &screen.window_buffer})
        if (handle == s) return s;
    return nullptr;
}

}  // namespace kaleid
