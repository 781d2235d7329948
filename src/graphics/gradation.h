// sp_rgb_gradation: a vertical colour gradation painted over one key colour
// of a picture's first cell.
#pragma once

#include <cstdint>

namespace kaleid {

struct Surface;

struct Gradation {
    uint8_t top[3] = {};     // red, green, blue at the first keyed row
    uint8_t bottom[3] = {};  // at the last keyed row
    uint8_t key[3] = {};     // red, green, blue of the colour painted over
    uint8_t alpha = 0;       // written to the mask half of alpha pictures
};

// Paints every key-coloured pixel of the first cell's drawn width; true when
// any pixel matched. A key found in a single row takes the top colour; the
// mask beside each painted pixel is written only for pictures in mode alpha.
bool paint_gradation(Surface& picture, const Gradation& g);

}  // namespace kaleid
