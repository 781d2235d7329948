// The pixel loops of mode alpha: rows of a picture's colour half blended onto a
// 24-bit destination by the weights of its mask half. The plain loop is the
// definition; the vector kernels, chosen by what the processor can do, give
// the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaleid {

// The rows an alpha blit touches. A step is the distance in bytes from one
// drawn row to the next (negative for bottom-up rows going down the picture).
struct AlphaRows {
    const uint8_t* colour = nullptr;  // first drawn colour pixel of the first row
    const uint8_t* mask = nullptr;    // the mask pixel of that colour pixel
    uint8_t* dst = nullptr;
    // Where the destination's bytes are read from, with dst's steps: null is
    // dst itself. Blending over a copy of a picture this way saves the copy.
    const uint8_t* under = nullptr;
    ptrdiff_t src_step = 0, dst_step = 0;
    int32_t width = 0, height = 0;  // in pixels
};

// How one row of bytes is blended, by global alpha and premultiplication;
// m is the weight (the first byte of the mask pixel), g the global alpha and
// T(i, j) = floor(i × j / 255):
//   Mask:                  T(s, 255 − m) + T(d, m)
//   MaskGlobal:            T(s, w) + T(d, 255 − w) with w = T(255 − m, g)
//   Premultiplied:         min(255, s + T(d, m))
//   PremultipliedGlobal:   min(255, T(d, m) + T(s, g))
enum class AlphaRule { Mask, MaskGlobal, Premultiplied, PremultipliedGlobal };

// alpha −1 is no global alpha; otherwise it is within 0–255.
inline AlphaRule alpha_rule(int32_t alpha, bool premultiplied) {
    if (premultiplied) return alpha < 0 ? AlphaRule::Premultiplied : AlphaRule::PremultipliedGlobal;
    return alpha < 0 ? AlphaRule::Mask : AlphaRule::MaskGlobal;
}

// Copies rows.under onto the destination rows, for the loops that blend in
// place, and clears it.
void bring_under(AlphaRows& rows);

// The plain loop over any product (table or arithmetic), one pixel at a time
// and in place (rows.under is not read; see bring_under):
// the weight is read, and under a global alpha turned into the opacity, once
// per pixel.
template <class Product>
void blend_alpha_rows_plain(const AlphaRows& rows, AlphaRule rule, uint8_t g, const Product& T) {
    auto each = [&](auto blend) {
        for (int32_t r = 0; r < rows.height; ++r) {
            const uint8_t* s = rows.colour + r * rows.src_step;
            const uint8_t* m = rows.mask + r * rows.src_step;
            uint8_t* d = rows.dst + r * rows.dst_step;
            for (int32_t x = 0; x < rows.width; ++x, s += 3, m += 3, d += 3) blend(s, *m, d);
        }
    };
    auto capped = [](uint32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); };
    switch (rule) {
        case AlphaRule::Mask:
            each([&](const uint8_t* s, uint8_t m, uint8_t* d) {
                const uint8_t rest = static_cast<uint8_t>(255 - m);
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(T(s[c], rest) + T(d[c], m));
            });
            break;
        case AlphaRule::MaskGlobal:
            each([&](const uint8_t* s, uint8_t m, uint8_t* d) {
                const uint8_t w = T(static_cast<uint8_t>(255 - m), g), rest = static_cast<uint8_t>(255 - w);
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(T(s[c], w) + T(d[c], rest));
            });
            break;
        case AlphaRule::Premultiplied:
            each([&](const uint8_t* s, uint8_t m, uint8_t* d) {
                for (int c = 0; c < 3; ++c) d[c] = capped(uint32_t{s[c]} + T(d[c], m));
            });
            break;
        case AlphaRule::PremultipliedGlobal:
            each([&](const uint8_t* s, uint8_t m, uint8_t* d) {
                for (int c = 0; c < 3; ++c) d[c] = capped(uint32_t{T(d[c], m)} + T(s[c], g));
            });
            break;
    }
}

// The ways the rows can be blended; every one gives the same bytes. Bytes
// spreads each row's weights under their bytes first, so that the blend is a
// loop over bytes that the compiler vectorises for any processor.
enum class AlphaKernel { Plain, Bytes, Avx2 };

// True when this processor can run the kernel (Plain and Bytes always).
bool alpha_kernel_available(AlphaKernel kernel);
// The fastest kernel this processor runs, found once.
AlphaKernel fastest_alpha_kernel();

// Blends the rows by the rule with global alpha g (unused by the rules
// without one) through the kernel, which must be available. The loops other
// than the vector one bring rows.under in first.
void blend_alpha_rows(const AlphaRows& rows, AlphaRule rule, uint8_t g, AlphaKernel kernel);

}  // namespace kaleid
