// The darkening loops: every byte against every factor or coverage, at every
// width around the vector loops' steps, and the bytes after a row left alone.
#include "graphics/byte_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kaleid {
namespace {

uint8_t product(uint32_t x, uint32_t k) {
    return static_cast<uint8_t>(x * k / 255);
}

TEST(ByteProducts, EveryByteByEveryFactor) {
    // 256 pixels whose channels run through every byte, each channel with
    // its own factor: all 256 × 256 products over 256 rounds of factors.
    std::vector<uint8_t> row(256 * 3), before(row.size());
    for (uint32_t f = 0; f < 256; ++f) {
        const ChannelFactors k{static_cast<uint8_t>(f), static_cast<uint8_t>(255 - f),
                               static_cast<uint8_t>(f * 7)};
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = before[i] = static_cast<uint8_t>(i / 3 + i % 3 * 85);
        scale_channels(row.data(), 0, 1, 256, k);
        for (size_t i = 0; i < row.size(); ++i)
            ASSERT_EQ(row[i], product(before[i], k[i % 3]))
                << "byte " << int{before[i]} << ", factor " << int{k[i % 3]};
    }
}

TEST(ByteProducts, EveryWidthKeepsToThePlainLoop) {
    // Three rows upward through memory, each with a few bytes after it that
    // stay as they are.
    std::mt19937 random(5);
    for (int32_t pixels = 0; pixels <= 100; ++pixels) {
        const ChannelFactors k{static_cast<uint8_t>(random()), 255,
                               static_cast<uint8_t>(random() % 2 ? 0 : 128)};
        const ptrdiff_t stride = pixels * 3 + 7;
        std::vector<uint8_t> rows(static_cast<size_t>(stride) * 3);
        for (uint8_t& b : rows) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> want = rows;
        scale_channels_plain(want.data() + 2 * stride, -stride, 3, pixels, k);
        for (size_t i = 0; i < want.size(); ++i) {
            const size_t in_row = i % static_cast<size_t>(stride);
            ASSERT_EQ(want[i], in_row < static_cast<size_t>(pixels) * 3
                                   ? product(rows[i], k[in_row % 3])
                                   : rows[i]);
        }
        scale_channels(rows.data() + 2 * stride, -stride, 3, pixels, k);
        EXPECT_EQ(rows, want) << pixels << " pixels";
    }
}

TEST(ByteProducts, CoverageDarkensEveryByteByItsComplement) {
    // All 256 × 256 (byte, coverage) pairs, with and without the added ink
    // (saturating at 255), in runs whose lengths leave every tail.
    std::vector<uint8_t> bytes(65536), coverage(65536), add(65536);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i);
        coverage[i] = static_cast<uint8_t>(i >> 8);
        add[i] = static_cast<uint8_t>(i * 37 >> 3);
    }
    for (bool adding : {false, true}) {
        std::vector<uint8_t> got = bytes;
        for (size_t at = 0; at < got.size();) {
            const auto n = static_cast<int32_t>(std::min<size_t>(got.size() - at, 1 + at % 97));
            if (adding)
                scale_uncovered_and_add(got.data() + at, coverage.data() + at, add.data() + at, n);
            else
                scale_uncovered(got.data() + at, coverage.data() + at, n);
            at += static_cast<size_t>(n);
        }
        for (size_t i = 0; i < got.size(); ++i) {
            const uint32_t want = product(bytes[i], 255u - coverage[i]) + (adding ? add[i] : 0u);
            ASSERT_EQ(got[i], std::min(want, 255u))
                << "byte " << int{bytes[i]} << ", coverage " << int{coverage[i]}
                << (adding ? ", adding " + std::to_string(add[i]) : "");
        }
    }
}

}  // namespace
}  // namespace kaleid
