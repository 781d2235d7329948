// The scaled and rotated blit: placement, turning direction, scaling, its
// pixel rules and the reuse of the last sample.
#include <gtest/gtest.h>

#include "graphics/blit.h"
#include "graphics/surface.h"
#include "support/surfaces.h"

namespace kaleid {
namespace {

uint32_t T(uint32_t i, uint32_t j) {
    return i * j / 255;
}

using test::rgb_at;

// Opaque: the transformed blit takes alpha as opacity.
Surface picture(int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
    Surface s = test::picture(w, h, rgb);
    s.alpha = 255;
    return s;
}

Surface blank(int32_t w, int32_t h) {
    Surface s;
    create_surface(s, w, h);
    return s;
}

// The destination's pixels in a box, rows from the top.
std::vector<uint32_t> box(const Surface& s, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    std::vector<uint32_t> out;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) out.push_back(rgb_at(s, x, y));
    return out;
}

TEST(TransformedBlit, NaturalSizeIsCentredWithHalvesRoundedDown) {
    Surface src = picture(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    Surface dst = blank(10, 10);
    blit_surface_transformed(src, dst, 5, 5, 100, 100, 0);
    // Centre (5, 5) lands on source (w/2, h/2) = (2, 1): the picture spans x 3…6, y 4…5.
    EXPECT_EQ(box(dst, 3, 4, 4, 2), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rgb_at(dst, 2, 4), 0u);
    EXPECT_EQ(rgb_at(dst, 7, 5), 0u);
    EXPECT_EQ(rgb_at(dst, 3, 3), 0u);
}

// Samples of a quarter turn fall on whole source coordinates, where rounding
// may move the picture by a pixel; the points checked lie away from edges.
TEST(TransformedBlit, NinetyDegreesTurnsCounterClockwise) {
    const uint32_t Top = 0x0000AA, Bottom = 0x0000BB, Left = 0x00CC00, Right = 0x00DD00;
    Surface rows = picture(4, 4,
                           {Top, Top, Top, Top, Top, Top, Top, Top, Bottom, Bottom, Bottom, Bottom,
                            Bottom, Bottom, Bottom, Bottom});
    Surface columns = picture(4, 4,
                              {Left, Left, Right, Right, Left, Left, Right, Right, Left, Left,
                               Right, Right, Left, Left, Right, Right});
    for (int32_t angle : {90, -270, 450}) {
        Surface dst = blank(10, 10);
        blit_surface_transformed(rows, dst, 5, 5, 100, 100, angle);
        EXPECT_EQ(rgb_at(dst, 6, 5), Bottom)
            << "the bottom edge ends on the right, angle " << angle;
        EXPECT_EQ(rgb_at(dst, 4, 5), Top);
        blit_surface_transformed(columns, dst, 5, 5, 100, 100, angle);
        EXPECT_EQ(rgb_at(dst, 5, 4), Right) << "the right edge ends on top, angle " << angle;
        EXPECT_EQ(rgb_at(dst, 5, 6), Left);
    }
}

TEST(TransformedBlit, DoubleSizeRepeatsEachPixel) {
    Surface src = picture(2, 1, {0x11, 0x22});
    Surface dst = blank(10, 10);
    blit_surface_transformed(src, dst, 5, 5, 200, 200, 0);
    EXPECT_EQ(box(dst, 3, 5, 4, 2),
              (std::vector<uint32_t>{0x11, 0x11, 0x22, 0x22, 0x11, 0x11, 0x22, 0x22}));
    EXPECT_EQ(rgb_at(dst, 3, 4), 0u);
}

TEST(TransformedBlit, CopyScalesTheSourceWithoutMixing) {
    Surface src = picture(1, 1, {0x80FF40});
    src.alpha = 128;
    Surface dst = picture(3, 3, std::vector<uint32_t>(9, 0xFFFFFF));
    blit_surface_transformed(src, dst, 1, 1, 300, 300, 0);
    EXPECT_EQ(rgb_at(dst, 1, 1), (T(0x80, 128) << 16) | (T(0xFF, 128) << 8) | T(0x40, 128));
}

// At double size two destination pixels sample one source pixel; each blends
// the sample over its own pixel.
TEST(TransformedBlit, AlphaBlendsARepeatedSampleOverEachPixel) {
    Surface src = picture(4, 1, {0xC8C8C8, 0xC8C8C8, 0x808080, 0x808080});
    src.mode = TransparencyMode::Alpha;
    Surface dst = blank(10, 10);
    for (int32_t x = 0; x < 10; ++x) {
        uint8_t* p = surface_pixel(dst, x, 5);
        p[0] = p[1] = p[2] = x % 2 ? 0 : 255;
    }
    blit_surface_transformed(src, dst, 5, 5, 200, 200, 0);
    uint32_t o = T(255 - 0x80, 255);
    uint32_t over_black = T(o, 0xC8) + T(255 - o, 0), over_white = T(o, 0xC8) + T(255 - o, 255);
    EXPECT_EQ(rgb_at(dst, 3, 5), over_black * 0x010101);
    EXPECT_EQ(rgb_at(dst, 4, 5), over_white * 0x010101);
}

TEST(TransformedBlit, LeftUpKeysOnTheCurrentCellsCorner) {
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
    Surface src = picture(4, 1, {R, G, B, R});
    src.mode = TransparencyMode::LeftUp;
    src.cells = 2;
    src.cell = 1;
    Surface dst = blank(10, 10);
    blit_surface_transformed(src, dst, 5, 5, 100, 100, 0);
    EXPECT_EQ(box(dst, 4, 5, 2, 1), (std::vector<uint32_t>{0, R}));
}

TEST(TransformedBlit, DegenerateScalesAreSafe) {
    Surface src = picture(3, 3, std::vector<uint32_t>(9, 0xFFFFFF));
    Surface dst = blank(20, 20);
    blit_surface_transformed(src, dst, 10, 10, 0, 100, 0);
    blit_surface_transformed(src, dst, 10, 10, 100, 0, 45);
    EXPECT_EQ(box(dst, 0, 0, 20, 20), std::vector<uint32_t>(400, 0));
    blit_surface_transformed(src, dst, 10, 10, 1, 1000000, 33);
    blit_surface_transformed(src, dst, 10, 10, 1000000, 1, -33);
    blit_surface_transformed(src, dst, -2000000000, 2000000000, 2000000000, 2000000000, 7);
    src.alpha = 999;
    blit_surface_transformed(src, dst, 10, 10, -100, 100, 0);
    EXPECT_EQ(rgb_at(dst, 10, 10), 0xFFFFFFu);
}

}  // namespace
}  // namespace kaleid
