// Filling 24-bit pictures: every pixel of the rectangle takes the colour in
// blue, green, red order, and nothing else changes, row padding included.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/surface.h"

namespace kaleid::test {
namespace {

TEST(SurfaceFill, RectangleTakesTheColourAndNothingElseChanges) {
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x808080u, 0x123456u, 0x800000u}) {
        Surface s;
        create_surface(s, 5, 3);  // a 15-byte row padded to 16
        for (uint8_t& byte : s.pixels) byte = 0x5A;
        surface_fill_rect(s, 1, 1, 9, 2, rgb);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const uint8_t* p = surface_pixel(s, x, y);
                bool inside = x >= 1 && y == 1;
                EXPECT_EQ(p[0], inside ? (rgb & 0xFF) : 0x5A) << rgb << " " << x << "," << y;
                EXPECT_EQ(p[1], inside ? (rgb >> 8 & 0xFF) : 0x5A) << rgb << " " << x << "," << y;
                EXPECT_EQ(p[2], inside ? (rgb >> 16 & 0xFF) : 0x5A) << rgb << " " << x << "," << y;
            }
        for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(s.pixels[static_cast<size_t>(y) * s.stride + 15], 0x5A);
    }
}

}  // namespace
}  // namespace kaleid::test
