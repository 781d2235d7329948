// Bars and numbers: small gauge and counter layers that every refresh draws
// over the sprites. Their fields are what a saved game keeps of them.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

constexpr int32_t GaugeCount = 100;

struct Bar {
    int32_t value = 0;
    int32_t x = -1;  // -1: not in use
    int32_t y = 0, width = 0, height = 0, maximum = 0;
    int32_t colour = 0;  // COLORREF: 0x00BBGGRR
};

struct NumberDisplay {
    int32_t value = 0;
    int32_t x = -1;  // -1: not in use
    int32_t y = 0, digit_width = 0, height = 0;
    int32_t colour = 0;  // COLORREF: 0x00BBGGRR
};

struct GaugeState {
    std::array<Bar, GaugeCount> bars{};
    std::array<NumberDisplay, GaugeCount> numbers{};
};

// The COLORREF of 0xRRGGBB.
int32_t colorref_of(int32_t rgb);

// Bars, then numbers, over an area of ComposeSurface. Digits whose glyphs at
// three times their size would take more than 32 MB are not drawn.
void compose_gauges(GraphicsFloor& state, const ClipRect& area);
// The width of a bar's filled part: width × value / maximum in 64 bits, 0 for
// a maximum of 0.
int64_t bar_filled_width(const Bar& bar);
// Every bar and number out of use.
void reset_gauges(GaugeState& gauges);

}  // namespace kaleid
