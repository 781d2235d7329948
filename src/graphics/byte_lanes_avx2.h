// Byte arithmetic in 16-bit lanes for the AVX2 loops of the pixel code: the
// even bytes of a vector in the low halves of its lanes, the odd ones
// shifted down, and the table's products T(x, w) = floor(x × w / 255) as one
// multiply-high each. Included only by the files that choose these loops at
// run time.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>

#define KALEID_HAS_AVX2_LANES 1
#define KALEID_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace kaleid::lanes {

// Whether this processor runs the loops built on these, found once.
inline bool have_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

template <class T>
KALEID_AVX2 __m256i load(const T* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
KALEID_AVX2 void store(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// A byte shuffle by a constant pattern (within each 16-byte half).
KALEID_AVX2 __m256i shuffle(__m256i x, const int8_t (&pattern)[32]) {
    return _mm256_shuffle_epi8(x, _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern)));
}

KALEID_AVX2 __m256i even_bytes(__m256i x) {
    return _mm256_and_si256(x, _mm256_set1_epi16(0xFF));
}
KALEID_AVX2 __m256i odd_bytes(__m256i x) {
    return _mm256_srli_epi16(x, 8);
}

// The factor of a weight w: 257 w + 1 in 16 bits (0 at w = 255).
constexpr int16_t product_factor(uint8_t w) {
    return static_cast<int16_t>(static_cast<uint16_t>(257 * w + 1));
}

// T(x, w) = floor((257 w + 1) x / 65536) for all bytes x and w, one
// multiply-high where the table's definition takes two multiplies. 257 w + 1
// needs 17 bits at w = 255; read as the signed 16-bit product_factor it is
// 257 w + 1 − 65536 exactly when w ≥ 128, so the signed multiply-high of the
// factor and x is T(x, w) − x there: T(x, w) = product_high(factor, x) +
// (w ≥ 128 ? x : 0).
KALEID_AVX2 __m256i product_high(__m256i factor, __m256i x) {
    return _mm256_mulhi_epi16(factor, x);
}

// The 32 bytes (even in the low halves of the lanes, odd in the high ones)
// from their lanes' partial sums and the bytes to add to them. No carry
// crosses a half: each half's sum is the byte itself, within 0–255.
KALEID_AVX2 __m256i join_bytes(__m256i even, __m256i odd, __m256i added) {
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(odd, 8), even), added);
}

// T(x, w) for 32 bytes, from the product_factor of each byte's weight (those
// of the even and of the odd bytes, in 16-bit lanes) and, as `large`, x where
// its weight is 128 or more and 0 elsewhere.
KALEID_AVX2 __m256i products(__m256i x, __m256i factor_even, __m256i factor_odd, __m256i large) {
    return join_bytes(product_high(factor_even, even_bytes(x)),
                      product_high(factor_odd, odd_bytes(x)), large);
}

// Each byte's weight w spread into both halves of its 16-bit lane (257 w),
// for the even and the odd bytes of 32 bytes of weights.
alignas(32) inline constexpr int8_t even_pair_pattern[32] = {
    0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14,
    0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14};
alignas(32) inline constexpr int8_t odd_pair_pattern[32] = {
    1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15,
    1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15};
KALEID_AVX2 __m256i even_pairs(__m256i w) {
    return shuffle(w, even_pair_pattern);
}
KALEID_AVX2 __m256i odd_pairs(__m256i w) {
    return shuffle(w, odd_pair_pattern);
}

// T(s, 255 − m) + T(d, m) byte by byte, from 257 m in the lanes of the even
// and of the odd bytes and m under each byte: the factor of 255 − m is
// −257 m in 16 bits, and of the weights 255 − m and m exactly one is 128 or
// more, so the two corrections are one blend of s and d.
KALEID_AVX2 __m256i mix_bytes(__m256i s, __m256i d, __m256i m_even, __m256i m_odd,
                              __m256i m_bytes) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
    const __m256i even =
        _mm256_add_epi16(product_high(_mm256_sub_epi16(zero, m_even), even_bytes(s)),
                         product_high(_mm256_add_epi16(m_even, one), even_bytes(d)));
    const __m256i odd = _mm256_add_epi16(product_high(_mm256_sub_epi16(zero, m_odd), odd_bytes(s)),
                                         product_high(_mm256_add_epi16(m_odd, one), odd_bytes(d)));
    return join_bytes(even, odd, _mm256_blendv_epi8(s, d, m_bytes));
}

}  // namespace kaleid::lanes

#endif
