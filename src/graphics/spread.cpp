/*
 * Repeats each input byte three times in the output, 16 pixels at a time where the processor has
 * SSSE3 and four at a time elsewhere. The wide loop hands what is left to the plain one, which
 * finishes byte by byte, so any pixel count works and nothing past 3 × pixels is written.
 */
#include "graphics/spread.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kaleid {
namespace {

// Four pixels to three words.
void spread_plain(const uint8_t* v, uint8_t* out, int32_t pixels) {
    int32_t x = 0;
    for (; x + 4 <= pixels; x += 4, out += 12) {
        // With a, b, c, d = 1, 2, 3, 4 the words are 0x02010101, 0x03030202 and 0x04040403, which
        // little-endian memory holds as 1 1 1 2 2 2 3 3 3 4 4 4.
        const uint32_t a = v[x], b = v[x + 1], c = v[x + 2], d = v[x + 3];
        const uint32_t words[3] = {a * 0x010101u | b << 24, b * 0x0101u | c * 0x01010000u,
                                   c | d * 0x01010100u};
        std::memcpy(out, words, 12);
    }
    for (; x < pixels; ++x, out += 3) out[0] = out[1] = out[2] = v[x];
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen values to 48 bytes: three byte shuffles of the same 16.
__attribute__((target("ssse3"))) void spread_ssse3(const uint8_t* v, uint8_t* out, int32_t pixels) {
    // Sixteen is no multiple of three, so value 5 is split between the first two shuffles and
    // value 10 between the last two.
    const __m128i pick0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i pick1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i pick2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int32_t x = 0;
    for (; x + 16 <= pixels; x += 16, out += 48) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(in, pick0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_shuffle_epi8(in, pick1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_shuffle_epi8(in, pick2));
    }
    spread_plain(v + x, out, pixels - x);
}
#endif

}  // namespace

void spread_to_bytes(const uint8_t* v, uint8_t* out, int32_t pixels) {
#if defined(__x86_64__) && defined(__GNUC__)
    // The processor is asked once, on the first call.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return spread_ssse3(v, out, pixels);
#endif
    spread_plain(v, out, pixels);
}

}  // namespace kaleid
