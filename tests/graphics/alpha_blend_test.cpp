// Every alpha kernel this processor runs against the blend rules written out
// byte by byte: random colours and weights (the extremes 0 and 255 among
// them), every width from 1 to 64 pixels, odd row strides both ways, every
// rule, and the bytes around the drawn rows left alone.
#include "graphics/alpha_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kaleid {
namespace {

uint32_t T(uint32_t i, uint32_t j) { return i * j / 255; }

uint8_t expected_byte(AlphaRule rule, uint32_t s, uint32_t d, uint32_t m, uint32_t g) {
    switch (rule) {
        case AlphaRule::Mask:
            return static_cast<uint8_t>(T(s, 255 - m) + T(d, m));
        case AlphaRule::MaskGlobal: {
            const uint32_t w = T(255 - m, g);
            return static_cast<uint8_t>(T(s, w) + T(d, 255 - w));
        }
        case AlphaRule::Premultiplied:
            return static_cast<uint8_t>(std::min(255u, s + T(d, m)));
        case AlphaRule::PremultipliedGlobal:
            return static_cast<uint8_t>(std::min(255u, T(d, m) + T(s, g)));
    }
    return 0;
}

const char* rule_name(AlphaRule rule) {
    switch (rule) {
        case AlphaRule::Mask: return "mask";
        case AlphaRule::MaskGlobal: return "mask with global alpha";
        case AlphaRule::Premultiplied: return "premultiplied";
        case AlphaRule::PremultipliedGlobal: return "premultiplied with global alpha";
    }
    return "?";
}

std::vector<AlphaKernel> available_kernels() {
    std::vector<AlphaKernel> kernels;
    for (AlphaKernel k : {AlphaKernel::Plain, AlphaKernel::Bytes, AlphaKernel::Avx2})
        if (alpha_kernel_available(k)) kernels.push_back(k);
    return kernels;
}

// Bytes that hit the weights' extremes often enough for every width.
uint8_t random_byte(std::mt19937& random) {
    const uint32_t r = random();
    switch (r % 8) {
        case 0: return 0;
        case 1: return 255;
        default: return static_cast<uint8_t>(r >> 8);
    }
}

TEST(AlphaBlend, EveryKernelFollowsTheRulesAtEveryWidth) {
    std::mt19937 random(23);
    const AlphaRule rules[] = {AlphaRule::Mask, AlphaRule::MaskGlobal, AlphaRule::Premultiplied,
                               AlphaRule::PremultipliedGlobal};
    constexpr int32_t Rows = 3;
    for (AlphaKernel kernel : available_kernels())
        for (AlphaRule rule : rules)
            for (uint32_t g : {0u, 1u, 77u, 160u, 254u, 255u}) {
                const bool global = rule == AlphaRule::MaskGlobal || rule == AlphaRule::PremultipliedGlobal;
                if (!global && g != 0) continue;
                for (int32_t w = 1; w <= 64; ++w)
                    for (bool upward : {false, true}) {
                        // Odd strides: each row is its colour, its mask and a
                        // few bytes more, none of them a multiple of four.
                        const int32_t src_stride = 6 * w + 1 + 2 * (w % 3);
                        const int32_t dst_stride = 3 * w + 3 + 2 * (w % 2);
                        std::vector<uint8_t> src(static_cast<size_t>(src_stride * Rows));
                        std::vector<uint8_t> dst(static_cast<size_t>(dst_stride * Rows));
                        for (uint8_t& b : src) b = random_byte(random);
                        for (uint8_t& b : dst) b = random_byte(random);
                        const std::vector<uint8_t> before = dst;
                        AlphaRows rows;
                        const int32_t first = upward ? Rows - 1 : 0;
                        rows.colour = src.data() + first * src_stride;
                        rows.mask = rows.colour + 3 * w;
                        rows.dst = dst.data() + first * dst_stride;
                        rows.src_step = upward ? -src_stride : src_stride;
                        rows.dst_step = upward ? -dst_stride : dst_stride;
                        rows.width = w;
                        rows.height = Rows;
                        blend_alpha_rows(rows, rule, static_cast<uint8_t>(g), kernel);
                        for (int32_t r = 0; r < Rows; ++r)
                            for (int32_t i = 0; i < dst_stride; ++i) {
                                const size_t at = static_cast<size_t>(r * dst_stride + i);
                                uint8_t want = before[at];
                                if (i < 3 * w) {
                                    const uint8_t* row = src.data() + r * src_stride;
                                    want = expected_byte(rule, row[i], before[at], row[3 * w + i / 3 * 3], g);
                                }
                                ASSERT_EQ(dst[at], want)
                                    << "kernel " << static_cast<int>(kernel) << ", " << rule_name(rule)
                                    << ", g " << g << ", width " << w << ", row " << r << ", byte " << i
                                    << (upward ? ", rows upward" : "");
                            }
                    }
            }
}

TEST(AlphaBlend, FastestKernelIsAvailable) {
    EXPECT_TRUE(alpha_kernel_available(fastest_alpha_kernel()));
    EXPECT_TRUE(alpha_kernel_available(AlphaKernel::Plain));
}

}  // namespace
}  // namespace kaleid
