#include "graphics/byte_products.h"

#include <cstring>

#include "graphics/blend.h"
#include "graphics/byte_lanes_avx2.h"

namespace kaleid {

void scale_channels_plain(uint8_t* bytes, ptrdiff_t step, int32_t rows, int32_t pixels,
                          const ChannelFactors& k) {
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* p = bytes + r * step;
        for (int32_t i = 0; i < pixels; ++i, p += 3)
            for (int c = 0; c < 3; ++c) p[c] = blend_lane_product(p[c], k[static_cast<size_t>(c)]);
    }
}

void scale_uncovered_plain(uint8_t* bytes, const uint8_t* coverage, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        bytes[i] = blend_lane_product(bytes[i], static_cast<uint8_t>(255 - coverage[i]));
}

void scale_uncovered_and_add_plain(uint8_t* bytes, const uint8_t* coverage, const uint8_t* add,
                                   int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = blend_lane_product(bytes[i], static_cast<uint8_t>(255 - coverage[i])) +
                           uint32_t{add[i]};
        bytes[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

#ifdef KALEID_HAS_AVX2_LANES
namespace {

// 96 bytes (32 pixels) a step as three vectors; byte i of vector v belongs
// to channel (32 v + i) mod 3, so each vector has its own factors: those of
// its even and of its odd bytes in 16-bit lanes, and a byte mask of the
// channels whose factor is 128 or more (lanes::product_high).
struct ChannelLanes {
    alignas(32) int16_t even[3][16];
    alignas(32) int16_t odd[3][16];
    alignas(32) uint8_t large[3][32];
};

ChannelLanes channel_lanes(const ChannelFactors& k) {
    ChannelLanes l{};
    for (int v = 0; v < 3; ++v) {
        for (int j = 0; j < 16; ++j) {
            l.even[v][j] = lanes::product_factor(k[static_cast<size_t>((32 * v + 2 * j) % 3)]);
            l.odd[v][j] = lanes::product_factor(k[static_cast<size_t>((32 * v + 2 * j + 1) % 3)]);
        }
        for (int i = 0; i < 32; ++i)
            l.large[v][i] = k[static_cast<size_t>((32 * v + i) % 3)] >= 128 ? 0xFF : 0;
    }
    return l;
}

using lanes::load;

KALEID_AVX2 void scale_group(uint8_t* p, const ChannelLanes& l) {
#pragma GCC unroll 3
    for (int v = 0; v < 3; ++v) {
        const __m256i x = load(p + 32 * v);
        lanes::store(p + 32 * v, lanes::products(x, load(l.even[v]), load(l.odd[v]),
                                                 _mm256_and_si256(x, load(l.large[v]))));
    }
}

__attribute__((target("avx2"))) void scale_channels_avx2(uint8_t* bytes, ptrdiff_t step,
                                                         int32_t rows, int32_t pixels,
                                                         const ChannelFactors& k) {
    const ChannelLanes l = channel_lanes(k);
    const int32_t full = pixels / 32 * 32;
    const size_t rest = static_cast<size_t>(pixels - full) * 3;
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* p = bytes + r * step;
        for (int32_t x = 0; x < full; x += 32) scale_group(p + 3 * x, l);
        if (rest == 0) continue;
        // The last pixels through a group-sized copy: a group cannot overlap
        // the one before it here, as the bytes change in place.
        uint8_t tail[96];
        std::memcpy(tail, p + 3 * full, rest);
        scale_group(tail, l);
        std::memcpy(p + 3 * full, tail, rest);
    }
}

// T(x, 255 − c) for 32 bytes: the factor of 255 − c is −257 c in 16 bits,
// and 255 − c is 128 or more where c is below 128 (lanes::product_high).
KALEID_AVX2 __m256i uncovered(__m256i x, __m256i c) {
    const __m256i zero = _mm256_setzero_si256();
    return lanes::products(x, _mm256_sub_epi16(zero, lanes::even_pairs(c)),
                           _mm256_sub_epi16(zero, lanes::odd_pairs(c)),
                           _mm256_blendv_epi8(x, zero, c));
}

__attribute__((target("avx2"))) void scale_uncovered_avx2(uint8_t* bytes, const uint8_t* coverage,
                                                          const uint8_t* add, int32_t n) {
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i r = uncovered(load(bytes + i), load(coverage + i));
        if (add) r = _mm256_adds_epu8(r, load(add + i));
        lanes::store(bytes + i, r);
    }
    if (add)
        scale_uncovered_and_add_plain(bytes + i, coverage + i, add + i, n - i);
    else
        scale_uncovered_plain(bytes + i, coverage + i, n - i);
}

}  // namespace
#endif

void scale_uncovered(uint8_t* bytes, const uint8_t* coverage, int32_t n) {
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2()) return scale_uncovered_avx2(bytes, coverage, nullptr, n);
#endif
    scale_uncovered_plain(bytes, coverage, n);
}

void scale_uncovered_and_add(uint8_t* bytes, const uint8_t* coverage, const uint8_t* add,
                             int32_t n) {
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2()) return scale_uncovered_avx2(bytes, coverage, add, n);
#endif
    scale_uncovered_and_add_plain(bytes, coverage, add, n);
}

void scale_channels(uint8_t* bytes, ptrdiff_t step, int32_t rows, int32_t pixels,
                    const ChannelFactors& k) {
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2()) return scale_channels_avx2(bytes, step, rows, pixels, k);
#endif
    scale_channels_plain(bytes, step, rows, pixels, k);
}

}  // namespace kaleid
