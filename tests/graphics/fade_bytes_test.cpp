// The cross-fade arithmetic at every level pair a frame can have, over runs
// whose start and end fall on either parity and on either side of the
// vector loop's 32-byte steps, against T[a][new] + T[255 − a][old]; and the
// soft wipe's at every threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/blend.h"
#include "graphics/fade_bytes.h"

namespace kaleid {
namespace {

TEST(FadeBytes, EveryLevelPairGivesTheTableBlend) {
    std::mt19937 random(3);
    const BlendTable& T = blend_table();
    constexpr int32_t Row = 200;
    std::vector<uint8_t> now(Row), before(Row), out(Row);
    for (uint8_t& b : now) b = static_cast<uint8_t>(random());
    for (uint8_t& b : before) b = static_cast<uint8_t>(random());
    // Byte values 0 and 255 take every product's extremes.
    now[40] = 255, before[40] = 255, now[41] = 0, before[41] = 255, now[42] = 255, before[42] = 0;
    for (int32_t a = 0; a <= 255; ++a)
        for (int32_t b : {0, a - 1, a, 255 - a, 255}) {
            if (b < 0) continue;
            for (auto [begin, end] : {std::pair{0, Row}, {1, Row - 1}, {3, 36}, {2, 34}, {5, 6}}) {
                const FadeLevels levels{static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
                std::fill(out.begin(), out.end(), 0x5A);
                fade_bytes(out.data(), now.data(), before.data(), begin, end, levels);
                for (int32_t i = 0; i < Row; ++i) {
                    const int32_t level = i & 1 ? b : a;
                    const int32_t want = i < begin || i >= end
                                             ? 0x5A
                                             : T.t[level][now[i]] + T.t[255 - level][before[i]];
                    ASSERT_EQ(out[i], want) << "levels " << a << "/" << b << ", byte " << i
                                            << " of " << begin << "…" << end;
                }
            }
        }
}

}  // namespace
// Every threshold of the soft wipe over every mask byte, with new and old
// bytes that run through all values against each mask, in runs of every
// length around the vector steps; both outputs get the byte.
TEST(FadeBytes, SoftWipeGivesTheTableBlendAtEveryThreshold) {
    constexpr int32_t N = 256 * 16;
    std::vector<uint8_t> now(N), before(N), mask(N), out(N), copy(N);
    for (int32_t k = 0; k < N; ++k) {
        mask[k] = static_cast<uint8_t>(k);
        now[k] = static_cast<uint8_t>(k / 256 * 17 + k * 5);
        before[k] = static_cast<uint8_t>(k / 256 * 31 + k * 3);
    }
    for (int32_t t = 1; t < 512; ++t) {
        for (int32_t at = 0; at < N;) {
            const int32_t n = std::min(N - at, 1 + (at + t) % 70);
            soft_wipe_bytes(out.data() + at, copy.data() + at, now.data() + at, before.data() + at, mask.data() + at,
                            n, t);
            at += n;
        }
        for (int32_t k = 0; k < N; ++k) {
            const int32_t e = std::clamp(t - mask[k], 0, 255);
            const uint8_t want = static_cast<uint8_t>(e * now[k] / 255 + (255 - e) * before[k] / 255);
            ASSERT_EQ(out[k], want) << "t " << t << ", mask " << int{mask[k]} << ", new " << int{now[k]} << ", old "
                                    << int{before[k]};
            ASSERT_EQ(copy[k], want);
        }
    }
}

}  // namespace kaleid
