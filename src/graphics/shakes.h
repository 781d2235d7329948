// The screen shakes and the white-out zoom: they move the displayed picture
// about in the window, draw there directly and return when done. The layers
// stay as they are.
#pragma once

#include <cstdint>

namespace kaleid {

struct GraphicsFloor;

// Random steps of 100 ms, each offset a multiple of the amplitude from −3 to 3
// on both axes; an amplitude ≤ 0 only shows the display.
void quake(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms);
// Damped swings, 16 steps a cycle, one cycle per unit of amplitude.
void quake_horizontal(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms);
void quake_vertical(GraphicsFloor& state, int32_t amplitude, int32_t duration_ms);
// Zooms into the display while it whitens, then leaves the display, the
// composition and the background white.
void flush_out(GraphicsFloor& state, int32_t duration_ms);

// More cycles than this could never be told apart and would hold the engine
// for no purpose; the cycles there are share the duration.
constexpr int32_t MaxShakeCycles = 1000;

}  // namespace kaleid
