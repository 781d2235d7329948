#include "graphics/fade_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/byte_lanes_avx2.h"

namespace kaleid {
namespace {

// The plain form, exact at every level. Two bytes make one little-endian
// 16-bit word, the even byte its low half, so the loop is 16-bit lane
// arithmetic that the compiler vectorises (a 16-bit x / 255 is a
// multiply-high and a shift, the same floor(x / 255) as blend_divide).
void fade_pairs(uint8_t* __restrict v, const uint8_t* __restrict n, const uint8_t* __restrict o,
                int32_t pairs, FadeLevels l) {
    static_assert(std::endian::native == std::endian::little);
    const uint16_t ae = l.even, be = static_cast<uint16_t>(255 - l.even);
    const uint16_t ao = l.odd, bo = static_cast<uint16_t>(255 - l.odd);
    for (int32_t k = 0; k < pairs; ++k) {
        uint16_t nw, ow;
        std::memcpy(&nw, n + 2 * k, 2);
        std::memcpy(&ow, o + 2 * k, 2);
        const uint16_t lo = static_cast<uint16_t>(static_cast<uint16_t>(ae * (nw & 0xFF)) / 255 +
                                                  static_cast<uint16_t>(be * (ow & 0xFF)) / 255);
        const uint16_t hi = static_cast<uint16_t>(static_cast<uint16_t>(ao * (nw >> 8)) / 255 +
                                                  static_cast<uint16_t>(bo * (ow >> 8)) / 255);
        const uint16_t out = static_cast<uint16_t>(lo | hi << 8);
        std::memcpy(v + 2 * k, &out, 2);
    }
}

#ifdef KALEID_HAS_AVX2_LANES
// For a level 1 … 254 one multiply-high by blend_scale_factor gives a
// product: taken of a word's low byte it is the low byte's, taken of the
// word with its low byte cleared it is the high byte's, in the high byte.
// That halves the steps of the plain form, which is what a frame of the
// size of a screen waits for. Levels 0 and 255 would need a factor of 65536.
uint16_t fade_multiplier(uint32_t level) { return static_cast<uint16_t>(blend_scale_factor(level)); }

// Returns the number of bytes done, a multiple of 32.
__attribute__((target("avx2"))) int32_t fade_words_avx2(uint8_t* v, const uint8_t* n,
                                                        const uint8_t* o, int32_t bytes,
                                                        FadeLevels l) {
    const __m256i low = _mm256_set1_epi16(0x00FF), high = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i ae = _mm256_set1_epi16(static_cast<short>(fade_multiplier(l.even)));
    const __m256i be = _mm256_set1_epi16(static_cast<short>(fade_multiplier(255u - l.even)));
    const __m256i ao = _mm256_set1_epi16(static_cast<short>(fade_multiplier(l.odd)));
    const __m256i bo = _mm256_set1_epi16(static_cast<short>(fade_multiplier(255u - l.odd)));
    int32_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i nw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i));
        const __m256i ow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
        const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(nw, low), ae),
                                            _mm256_mulhi_epu16(_mm256_and_si256(ow, low), be));
        const __m256i hi = _mm256_add_epi16(
            _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(nw, high), ao), high),
            _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(ow, high), bo), high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i), _mm256_add_epi16(lo, hi));
    }
    return i;
}

bool in_fast_range(uint16_t level) { return level >= 1 && level <= 254; }
#endif

// In 16-bit lanes, so that the compiler vectorises it: t − m fits them (see
// blend_lane_product).
inline void soft_wipe_plain(uint8_t* __restrict out, uint8_t* __restrict copy,
                            const uint8_t* __restrict n, const uint8_t* __restrict o,
                            const uint8_t* __restrict m, int32_t count, int16_t t) {
    for (int32_t k = 0; k < count; ++k) {
        const int16_t e = static_cast<int16_t>(t - m[k]);
        const uint8_t w = static_cast<uint8_t>(e < 0 ? 0 : e > 255 ? 255 : e);
        const uint8_t v =
            static_cast<uint8_t>(blend_lane_product(w, n[k]) + blend_lane_product(static_cast<uint8_t>(255 - w), o[k]));
        out[k] = v;
        copy[k] = v;
    }
}

#ifdef KALEID_HAS_AVX2_LANES
// The wipe is the alpha blend's mix: the old picture weighs 255 − e. Below
// t = 256 that is 255 − (t − m saturated at 0), above it m − (t − 255)
// saturated at 0, each one saturating byte step.
__attribute__((target("avx2"))) void soft_wipe_avx2(uint8_t* out, uint8_t* copy, const uint8_t* n,
                                                    const uint8_t* o, const uint8_t* m, int32_t count,
                                                    int16_t t) {
    const bool rising = t <= 255;
    const __m256i level = _mm256_set1_epi8(static_cast<char>(rising ? t : std::min(t - 255, 255)));
    const __m256i all = _mm256_set1_epi8(-1);
    int32_t k = 0;
    for (; k + 32 <= count; k += 32) {
        const __m256i mask = lanes::load(m + k);
        const __m256i old_weight = rising ? _mm256_xor_si256(_mm256_subs_epu8(level, mask), all)
                                          : _mm256_subs_epu8(mask, level);
        const __m256i v = lanes::mix_bytes(lanes::load(n + k), lanes::load(o + k), lanes::even_pairs(old_weight),
                                           lanes::odd_pairs(old_weight), old_weight);
        lanes::store(out + k, v);
        lanes::store(copy + k, v);
    }
    soft_wipe_plain(out + k, copy + k, n + k, o + k, m + k, count - k, t);
}
#endif

}  // namespace

void soft_wipe_bytes(uint8_t* out, uint8_t* copy, const uint8_t* now, const uint8_t* before,
                     const uint8_t* mask, int32_t count, int32_t t) {
    const auto level = static_cast<int16_t>(t);
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2()) return soft_wipe_avx2(out, copy, now, before, mask, count, level);
#endif
    soft_wipe_plain(out, copy, now, before, mask, count, level);
}

void fade_bytes(uint8_t* v, const uint8_t* n, const uint8_t* o, int32_t begin, int32_t end,
                FadeLevels l) {
    auto one = [&](int32_t i) {
        const uint32_t a = (i & 1) ? l.odd : l.even;
        v[i] = static_cast<uint8_t>(blend_divide(a * n[i]) + blend_divide((255 - a) * o[i]));
    };
    if (begin & 1) one(begin++);
    if (end & 1) one(--end);
    if (end <= begin) return;
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2() && in_fast_range(l.even) && in_fast_range(l.odd))
        begin += fade_words_avx2(v + begin, n + begin, o + begin, end - begin, l);
#endif
    fade_pairs(v + begin, n + begin, o + begin, (end - begin) / 2, l);
}

}  // namespace kaleid
