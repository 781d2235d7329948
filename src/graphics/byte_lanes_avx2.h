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

}  // namespace kaleid::lanes

#endif
