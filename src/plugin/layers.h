// Layer plug-ins: up to 32 numbered libraries that draw themselves into the
// scene in the place of a sprite whose tag is "*n", tick on a timer and
// answer messages.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kaleid {

struct PluginFloor;

// The game starts: Initialize(options) for every layer that has it.
void initialize_layers(PluginFloor& state);
// The engine shuts down: Finalize for every layer that has it. Nothing a
// layer does here stops the shutdown.
void finalize_layers(PluginFloor& state);
// The animation tick's turn for layer n; true when its picture changed.
bool tick_layer(PluginFloor& state, int32_t layer);
// The refresh's turn for layer n, over an area of ComposeSurface.
void draw_layer(PluginFloor& state, int32_t layer, const PixelRect& area);
// Lays the layers into the scene's composition and animation tick.
void install_layer_overlay(PluginFloor& state);

}  // namespace kaleid
