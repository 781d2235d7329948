// The opaque handles plug-ins hold: the window, the instance and the device
// contexts are addresses of the engine's own records, and a device context
// stands for one of the screen pictures.
#pragma once

namespace kaleid {

struct PluginFloor;
struct Surface;

void* window_handle(PluginFloor& state);
void* instance_handle(PluginFloor& state);
void* surface_handle(Surface& surface);
// The screen picture a device context handle stands for, or null for a
// handle the engine never gave out.
Surface* surface_of_handle(PluginFloor& state, void* handle);

}  // namespace kaleid
