// Alpha and faded copy blits over rows wide enough for the vectorised loops'
// full spans and their remainders, against the blend rules pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/blit.h"
#include "graphics/surface.h"
#include "support/surfaces.h"

namespace kaleid {
namespace {

using test::picture;
using test::rgb_at;

// Draws seeded random pictures with blit_surface_sized and recomputes each colour channel in plain
// integer arithmetic, so neither blend method serves as its own reference. The floored division by
// 255 here is the weight on which the expected values rest. Source and destination noise come from
// one generator, so the order of the calls fixes the data of each case. The destination is two
// pixels wider than the picture and the blit starts at column 1, which leaves a border column on
// each side to reveal writes past a row's ends.
uint32_t product(uint32_t i, uint32_t j) { return i * j / 255; }

// The top byte is masked off because the expected colours are built from three channels only.
std::vector<uint32_t> noise_pixels(std::mt19937& random, int32_t w, int32_t h) {
    std::vector<uint32_t> v(static_cast<size_t>(w * h));
    for (uint32_t& p : v) p = random() & 0xFFFFFF;
    return v;
}

TEST(BlitRows, WideAlphaAndFadedRowsFollowTheRules) {
    std::mt19937 random(11);
    struct Case {
        TransparencyMode mode;
        int32_t alpha;
        bool premultiplied;
    } cases[] = {{TransparencyMode::Alpha, -1, false}, {TransparencyMode::Alpha, -1, true},
                 {TransparencyMode::Alpha, 90, false}, {TransparencyMode::Alpha, 90, true},
                 {TransparencyMode::Copy, 90, false}};
    // 21 and 22 pixels end just below and above one 64-byte span.
    for (int32_t w : {1, 21, 22, 64, 150})
        for (const Case& c : cases)
            for (BlendMethod method : {BlendMethod::Table, BlendMethod::Arithmetic}) {
                const bool alpha_mode = c.mode == TransparencyMode::Alpha;
                // In alpha mode the left half holds colours and the right half masks, so width 21
                // needs a 42-pixel source with the mask of pixel x at column 21 + x.
                const int32_t h = 3, src_w = alpha_mode ? 2 * w : w;
                const std::vector<uint32_t> src_pixels = noise_pixels(random, src_w, h);
                const std::vector<uint32_t> dst_pixels = noise_pixels(random, w + 2, h);
                Surface src = picture(src_w, h, src_pixels);
                src.mode = c.mode;
                src.alpha = c.alpha;
                src.premultiplied = c.premultiplied;
                Surface dst = picture(w + 2, h, dst_pixels);
                blit_surface_sized(640, 480, src, dst, nullptr, 1, 0, method);
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        const uint32_t s = src_pixels[static_cast<size_t>(y * src_w + x)];
                        const uint32_t d = dst_pixels[static_cast<size_t>(y * (w + 2) + x + 1)];
                        // The weight is the mask pixel's blue byte.
                        const uint32_t m =
                            alpha_mode ? src_pixels[static_cast<size_t>(y * src_w + w + x)] & 0xFF : 0;
                        // An alpha of -1 wraps to a huge value here, but the branches that read it
                        // run only with 90.
                        const uint32_t a = static_cast<uint32_t>(c.alpha);
                        uint32_t expected = 0;
                        for (int shift = 0; shift < 24; shift += 8) {
                            const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                            uint32_t out;
                            // The two products are floored separately: 128 over 128 at alpha 90
                            // gives 45 + 82 = 127, not 128.
                            if (!alpha_mode) out = product(sc, a) + product(dc, 255 - a);
                            else if (c.alpha < 0 && !c.premultiplied)
                                out = product(sc, 255 - m) + product(dc, m);
                            else if (c.alpha < 0) out = std::min(255u, sc + product(dc, m));
                            else if (!c.premultiplied) {
                                // Mask and global alpha combine into one floored weight first: m =
                                // 55 gives 200 * 90 / 255 = 70, leaving 185 for the destination.
                                const uint32_t o = product(255 - m, a);
                                out = product(sc, o) + product(dc, 255 - o);
                            } else {
                                out = std::min(255u, product(dc, m) + product(sc, a));
                            }
                            expected |= out << shift;
                        }
                        ASSERT_EQ(rgb_at(dst, x + 1, y), expected)
                            << "width " << w << " mode " << static_cast<int>(c.mode) << " alpha "
                            << c.alpha << " premultiplied " << c.premultiplied << " at " << x
                            << "," << y;
                    }
                // Columns 0 and w + 1 lie outside the blit and must keep their noise.
                for (int32_t y = 0; y < h; ++y) {
                    EXPECT_EQ(rgb_at(dst, 0, y), dst_pixels[static_cast<size_t>(y * (w + 2))]);
                    EXPECT_EQ(rgb_at(dst, w + 1, y),
                              dst_pixels[static_cast<size_t>(y * (w + 2) + w + 1)]);
                }
            }
}

}  // namespace
}  // namespace kaleid
