// What the plug-in layer keeps: the layer plug-ins' table, the flag of a
// running command library, and what the exported functions hand out.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <set>
#include <string>

namespace kaleid {

// One layer plug-in, set up by setlayer. The entry points are the library's
// own exports (null when it lacks one).
struct LayerEntry {
    int32_t interval = 0;    // ms between Timer calls; 0: no timer
    uint32_t last_tick = 0;  // clock of the last Timer call
    int32_t reserved = 0;
    void* initialize = nullptr;
    void* finalize = nullptr;
    void* timer = nullptr;
    void* draw = nullptr;
    void* message = nullptr;
    std::string options;  // the text after '/' in the library string
};

constexpr int32_t LayerCount = 32;

struct LayerTable {
    std::array<LayerEntry, LayerCount> entries;
};

struct PluginState {
    LayerTable layers;
    // A command library runs: the window is left to it.
    bool running = false;
    // What went wrong inside an export (an error, a stop): it cannot unwind
    // through the plug-in's C frames, so it waits until the plug-in returns.
    std::exception_ptr pending;
    // The pixel blocks AllocDIB handed out, so FreeDIB frees only those.
    std::set<void*> dib_blocks;
};

}  // namespace kaleid
