// What the plug-in layer adds: its layer table and call state.
#pragma once

#include "plugin/plugin_state.h"
#include "text/floor.h"

namespace kaleid {

struct PluginFloor : TextFloor {
    PluginState plugins;
    PluginFloor() = default;
    PluginFloor(const PluginFloor&) = delete;
    PluginFloor& operator=(const PluginFloor&) = delete;
};

}  // namespace kaleid
