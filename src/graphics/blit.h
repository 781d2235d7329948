// The two pixel loops through which one Surface is drawn onto another: the
// plain blit of the scene composition and the scaled, rotated blit.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

namespace kaleid {

struct GraphicsFloor;

// How a blend's product is divided by 255: looked up in the BlendTable, or
// computed in 16-bit arithmetic. Both give the same bytes.
enum class BlendMethod { Table, Arithmetic };

// Draws the current cell of `src` with its top-left corner at (x, y) of the
// 24-bit `dst`, by the source's mode, alpha and premultiplication. A null clip
// is the whole destination; every clip is kept within the screen and the
// destination. Sources other than 24-bit and 8-bit draw nothing.
void blit_surface(const GraphicsFloor& state, Surface& src, Surface& dst, const ClipRect* clip,
                  int32_t x, int32_t y);
// blit_surface for the scene's sprites: a premultiplied picture (a string
// sprite) under a global alpha fades its coverage along with its colour, so
// that it fades out whole instead of leaving a dark silhouette behind:
// d = min(255, T[d][255 − T[255 − m][a]] + T[s][a]).
void blit_sprite_picture(const GraphicsFloor& state, Surface& src, Surface& dst, const ClipRect* clip, int32_t x,
                         int32_t y);
// The same loop for a screen of the given size, blending by `method`.
void blit_surface_sized(int32_t screen_width, int32_t screen_height, Surface& src, Surface& dst,
                        const ClipRect* clip, int32_t x, int32_t y, BlendMethod method);
// blit_surface as if `under`, a surface the size of dst, had first been
// copied onto dst within the clip. An alpha picture reads the bytes it lies
// over from `under` as it blends, so that part of the copy is never made.
void blit_surface_over(const GraphicsFloor& state, Surface& src, const Surface& under, Surface& dst,
                       const ClipRect* clip, int32_t x, int32_t y);

// Draws the current cell of `src` centred on (cx, cy), scaled by the
// percentages scale_x and scale_y and turned by `angle` degrees
// (counter-clockwise on screen), by inverse mapping in 16.16 fixed point. The
// source's alpha is its opacity here (255 opaque); it is kept within 0–255.
void blit_surface_transformed(Surface& src, Surface& dst, int32_t cx, int32_t cy, int32_t scale_x,
                              int32_t scale_y, int32_t angle);

}  // namespace kaleid
