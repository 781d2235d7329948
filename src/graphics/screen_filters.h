// The colour filters the refresh lays over the composed scene: a negative
// before or after a monochrome tint. They stay until switched off.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

enum NegativeMode : int32_t { NegativeOff = 0, NegativeBeforeTint = 1, NegativeAfterTint = 2 };

struct ScreenFilters {
    int32_t negative_mode = NegativeOff;
    bool monochrome_on = false;
    std::array<int32_t, 3> monochrome_tint{};  // red, green, blue, 0–255
};

// Applies the filters over an area of a 24-bit picture; over the whole
// picture the loops run over its bytes at once.
void apply_screen_filters(const ScreenFilters& filters, Surface& target, const ClipRect& area);

}  // namespace kaleid
