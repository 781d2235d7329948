/*
 * Takes the layer plug-ins from Initialize through Timer and Draw to Finalize. Each pass looks at
 * a table entry, skips it when the needed entry point is null, and wraps the foreign call in a
 * PluginCall, so that the exports find this game and an exception they kept back comes out once
 * the plug-in has returned. The scene gets at ticking and drawing through the two functions that
 * install_layer_overlay stores in the overlay record; they turn the graphics floor they are given
 * back into the plug-in floor.
 */
#include "plugin/layers.h"

#include <algorithm>

#include <kaleid/plugin.h>

#include "graphics/screen.h"
#include "plugin/floor.h"
#include "plugin/plugin_call.h"

namespace kaleid {
namespace {

// Null for a number outside 0 to 31; both callers test for it before they touch the entry.
LayerEntry* layer_entry(PluginFloor& state, int32_t layer) {
    if (layer < 0 || layer >= LayerCount) return nullptr;
    return &state.plugins.layers.entries[static_cast<size_t>(layer)];
}

// The scene hands its slots the graphics floor of the game it composes,
// whose plug-in floor lies above it in the same record.
PluginFloor& plugin_floor(GraphicsFloor& state) { return static_cast<PluginFloor&>(state); }

}  // namespace

void initialize_layers(PluginFloor& state) {
    for (LayerEntry& entry : state.plugins.layers.entries) {
        if (!entry.initialize) continue;
        PluginCall call(state);
        reinterpret_cast<KaleidLayerInitializeFunction>(entry.initialize)(entry.options.c_str());
        // A kept exception leaves the loop here, so the layers after this one are not initialized.
        call.finish();
    }
}

void finalize_layers(PluginFloor& state) {
    for (LayerEntry& entry : state.plugins.layers.entries) {
        if (!entry.finalize) continue;
        PluginCall call(state);
        reinterpret_cast<KaleidLayerFinalizeFunction>(entry.finalize)();
        // Caught inside the loop, so the layers after a failing one still get their Finalize.
        try {
            call.finish();
        } catch (...) {
            // Shutting down already: what the layer ran into changes nothing.
        }
    }
}

bool tick_layer(PluginFloor& state, int32_t layer) {
    LayerEntry* entry = layer_entry(state, layer);
    if (!entry || !entry->timer || entry->interval <= 0) return false;
    const uint32_t now = static_cast<uint32_t>(state.backend->now_ms());
    // Unsigned subtraction stays right when the 32-bit clock wraps: last_tick 0xFFFFFFF0 and now
    // 0x10 give 32 ms. The interval must be exceeded, not just reached: with 100, Timer runs from
    // 101 ms on.
    if (now - entry->last_tick <= static_cast<uint32_t>(entry->interval)) return false;
    // Stamped before the call, so the interval counts from the start of Timer and holds even when
    // finish() throws.
    entry->last_tick = now;
    PluginCall call(state);
    const int changed = reinterpret_cast<KaleidLayerTimerFunction>(entry->timer)();
    call.finish();
    if (changed) mark_whole_screen(state);
    return changed != 0;
}

void draw_layer(PluginFloor& state, int32_t layer, const PixelRect& area) {
    LayerEntry* entry = layer_entry(state, layer);
    Surface& compose = state.screen.compose;
    if (!entry || !entry->draw || compose.pixels.empty()) return;
    // Within the picture, however wide the area asked for.
    const int clip[4] = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, compose.width - 1),
                         std::min(area.bottom, compose.height - 1)};
    // Both corners are inclusive. On a picture 640 wide, columns 600 to 700 become 600 to 639,
    // while an area starting at 650 ends at 639, before its own start, and is dropped.
    if (clip[2] < clip[0] || clip[3] < clip[1]) return;
    PluginCall call(state);
    reinterpret_cast<KaleidLayerDrawFunction>(entry->draw)(compose.pixels.data(), clip);
    call.finish();
}

void install_layer_overlay(PluginFloor& state) {
    state.overlays.layers = LayerOverlay{
        [](GraphicsFloor& s, int32_t layer) { return tick_layer(plugin_floor(s), layer); },
        [](GraphicsFloor& s, int32_t layer, const PixelRect& area) { draw_layer(plugin_floor(s), layer, area); },
    };
}

}  // namespace kaleid
