// Every alpha kernel this processor runs against the blend rules written out
// byte by byte: random colours and weights (the extremes 0 and 255 among
// them), every width from 1 to 64 pixels, odd row strides both ways, in place
// and from a copy underneath, every rule, and the bytes around the drawn rows
// left alone.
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
                const bool global =
                    rule == AlphaRule::MaskGlobal || rule == AlphaRule::PremultipliedGlobal;
                if (!global && g != 0) continue;
                for (int32_t w = 1; w <= 64; ++w)
                    for (bool upward : {false, true})
                        for (bool from_under : {false, true}) {
                            // Odd strides: each row is its colour, its mask and a
                            // few bytes more, none of them a multiple of four.
                            const int32_t src_stride = 6 * w + 1 + 2 * (w % 3);
                            const int32_t dst_stride = 3 * w + 3 + 2 * (w % 2);
                            std::vector<uint8_t> src(static_cast<size_t>(src_stride * Rows));
                            std::vector<uint8_t> dst(static_cast<size_t>(dst_stride * Rows));
                            for (uint8_t& b : src) b = random_byte(random);
                            for (uint8_t& b : dst) b = random_byte(random);
                            const std::vector<uint8_t> before = dst;
                            // From under: the drawn bytes come from a copy, and
                            // dst holds other bytes until they are written.
                            const std::vector<uint8_t> under = dst;
                            if (from_under)
                                for (int32_t r = 0; r < Rows; ++r)
                                    for (int32_t i = 0; i < 3 * w; ++i)
                                        dst[static_cast<size_t>(r * dst_stride + i)] ^= 0x5A;
                            AlphaRows rows;
                            const int32_t first = upward ? Rows - 1 : 0;
                            rows.colour = src.data() + first * src_stride;
                            rows.mask = rows.colour + 3 * w;
                            rows.dst = dst.data() + first * dst_stride;
                            if (from_under) rows.under = under.data() + first * dst_stride;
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
                                        want = expected_byte(rule, row[i], before[at],
                                                             row[3 * w + i / 3 * 3], g);
                                    }
                                    ASSERT_EQ(dst[at], want)
                                        << "kernel " << static_cast<int>(kernel) << ", "
                                        << rule_name(rule) << ", g " << g << ", width " << w
                                        << ", row " << r << ", byte " << i
                                        << (upward ? ", rows upward" : "")
                                        << (from_under ? ", from under" : "");
                                }
                        }
            }
}

// Every colour byte against every weight and every destination byte, so no
// product the vector kernels take differently from the table slips through:
// a 256 × 256 picture holds each (colour, weight) pair, drawn over 256
// destinations in turn. Under a global alpha, row g of the picture holds
// every weight and is drawn with g, over a few destinations.
TEST(AlphaBlend, EveryKernelGivesEveryByteOfTheTable) {
    constexpr int32_t Side = 256;
    const AlphaRule rules[] = {AlphaRule::Mask, AlphaRule::Premultiplied, AlphaRule::MaskGlobal,
                               AlphaRule::PremultipliedGlobal};
    std::vector<uint8_t> src(static_cast<size_t>(Side) * Side * 6),
        dst(static_cast<size_t>(Side) * Side * 3);
    for (AlphaKernel kernel : available_kernels()) {
        if (kernel == AlphaKernel::Plain) continue;  // the definition itself
        for (AlphaRule rule : rules) {
            const bool global = rule == AlphaRule::MaskGlobal || rule == AlphaRule::PremultipliedGlobal;
            // Row y: colours 0…255 (shifted per channel) over weight y, or
            // under a global alpha the weights 0…255.
            for (int32_t y = 0; y < Side; ++y)
                for (int32_t x = 0; x < Side; ++x)
                    for (int32_t ch = 0; ch < 3; ++ch) {
                        uint8_t* row = src.data() + static_cast<size_t>(y) * Side * 6;
                        row[3 * x + ch] = static_cast<uint8_t>(global ? x * 7 + ch * 85 : x + ch * 85);
                        row[3 * Side + 3 * x + ch] = static_cast<uint8_t>(global ? x : y);
                    }
            AlphaRows rows;
            rows.colour = src.data();
            rows.mask = src.data() + 3 * Side;
            rows.dst = dst.data();
            rows.src_step = 6 * Side;
            rows.dst_step = 3 * Side;
            rows.width = Side;
            rows.height = global ? 1 : Side;
            const int32_t passes = global ? 8 : Side;
            for (int32_t pass = 0; pass < passes; ++pass) {
                for (size_t i = 0; i < dst.size(); ++i)
                    dst[i] = static_cast<uint8_t>(global ? pass * 32 + i * 13 : pass + i % 3);
                const std::vector<uint8_t> before = dst;
                // The plain loop, which the test above holds to the
                // formulas, gives the bytes to compare with.
                std::vector<uint8_t> want = dst;
                for (AlphaKernel k : {AlphaKernel::Plain, kernel}) {
                    AlphaRows all = rows;
                    all.dst = k == AlphaKernel::Plain ? want.data() : dst.data();
                    if (!global) blend_alpha_rows(all, rule, 0, k);
                    for (int32_t y = 0; global && y < Side; ++y) {  // one blit per g
                        AlphaRows one = all;
                        one.colour += y * rows.src_step;
                        one.mask += y * rows.src_step;
                        one.dst += y * rows.dst_step;
                        one.height = 1;
                        blend_alpha_rows(one, rule, static_cast<uint8_t>(y), k);
                    }
                }
                if (dst == want) continue;
                const size_t at = static_cast<size_t>(std::mismatch(dst.begin(), dst.end(), want.begin()).first - dst.begin());
                const uint8_t* row = src.data() + at / (3 * Side) * Side * 6;
                const size_t i = at % (3 * Side);
                FAIL() << "kernel " << static_cast<int>(kernel) << ", " << rule_name(rule) << ", colour " << int{row[i]}
                       << ", weight " << int{row[3 * Side + i]} << ", destination " << int{before[at]} << ", g "
                       << (global ? at / (3 * Side) : 0) << ": " << int{dst[at]} << " instead of " << int{want[at]};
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
