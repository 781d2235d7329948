#include "graphics/screen_filters.h"

#include <algorithm>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/byte_lanes_avx2.h"

namespace kaleid {
namespace {

uint8_t byte_of(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

void negate(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
}

// What a pixel whose bytes add up to `sum` becomes, for every sum 0 … 765:
// the grey level tinted, with the negatives before and after folded in, so
// that the filters take one pass over the pixels.
struct TintTable {
    uint8_t bgr[766][4];
};

TintTable make_tint_table(const ScreenFilters& f) {
    const BlendTable& T = blend_table();
    const uint8_t tint[3] = {byte_of(f.monochrome_tint[2]), byte_of(f.monochrome_tint[1]),
                             byte_of(f.monochrome_tint[0])};
    TintTable table{};
    for (int64_t sum = 0; sum <= 765; ++sum) {
        // Negating each byte first turns their sum into 765 − sum.
        const int64_t s = f.negative_mode == NegativeBeforeTint ? 765 - sum : sum;
        const uint8_t grey = byte_of(s / 3);
        for (int c = 0; c < 3; ++c) {
            int64_t v = T.t[grey][tint[c]];
            if (f.negative_mode == NegativeAfterTint) v = 255 - v;
            table.bgr[sum][c] = byte_of(v);
        }
    }
    return table;
}

#ifdef KALEID_HAS_AVX2_LANES

// The tint in vectors, 32 pixels (96 bytes) a step, 16 in each 128-bit lane.
// A pixel's three bytes are gathered into 16-bit lanes and added; the grey
// level is the sum over 3 as a multiply-high ((s × 0xAAAB) >> 17 is s / 3 for
// every 16-bit s); each output byte is the grey of its pixel, spread back
// over the pixel's three places, times its channel's factor (blend.h:
// (g × (257 t + 1)) >> 16 is T[g][t] for t ≤ 254, and T[g][255] is g).
struct TintPatterns {
    // Per channel: the bytes of pixels 0–7 taken from the lane's first and
    // second 16 bytes, and of pixels 8–15 from its second and third.
    alignas(32) int8_t sum_lo[3][2][32];
    alignas(32) int8_t sum_hi[3][2][32];
    // Per output vector and half: which pixel's grey each 16-bit lane takes.
    alignas(32) int8_t spread[3][2][32];
};

constexpr TintPatterns make_tint_patterns() {
    TintPatterns p{};
    for (int lane = 0; lane < 2; ++lane)
        for (int j = 0; j < 8; ++j) {
            const int at = 16 * lane + 2 * j;
            for (int c = 0; c < 3; ++c) {
                const int lo = 3 * j + c, hi = 24 + 3 * j + c;
                p.sum_lo[c][0][at] = static_cast<int8_t>(lo < 16 ? lo : -128);
                p.sum_lo[c][1][at] = static_cast<int8_t>(lo >= 16 ? lo - 16 : -128);
                p.sum_hi[c][0][at] = static_cast<int8_t>(hi < 32 ? hi - 16 : -128);
                p.sum_hi[c][1][at] = static_cast<int8_t>(hi >= 32 ? hi - 32 : -128);
                p.sum_lo[c][0][at + 1] = p.sum_lo[c][1][at + 1] = -128;
                p.sum_hi[c][0][at + 1] = p.sum_hi[c][1][at + 1] = -128;
            }
            for (int v = 0; v < 3; ++v)
                for (int h = 0; h < 2; ++h) {
                    p.spread[v][h][at] = static_cast<int8_t>((16 * v + 8 * h + j) / 3);
                    p.spread[v][h][at + 1] = -128;
                }
        }
    return p;
}

constexpr TintPatterns tint_patterns = make_tint_patterns();

struct TintFactors {
    __m256i factor[3][2], keep[3][2];  // per output vector and half
    __m256i flip;                      // 0xFF to negate afterwards, else 0
};

__attribute__((target("avx2"))) TintFactors make_tint_factors(const uint8_t tint[3], bool negate_after) {
    TintFactors f;
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 2; ++h) {
            alignas(32) int16_t factor[16], keep[16];
            for (int j = 0; j < 16; ++j) {
                const uint8_t t = tint[(16 * v + 8 * h + j % 8) % 3];
                factor[j] = static_cast<int16_t>(t == 255 ? 0 : 257 * t + 1);
                keep[j] = static_cast<int16_t>(t == 255 ? -1 : 0);
            }
            f.factor[v][h] = lanes::load(factor);
            f.keep[v][h] = lanes::load(keep);
        }
    f.flip = _mm256_set1_epi8(static_cast<char>(negate_after ? 0xFF : 0));
    return f;
}

KALEID_AVX2 __m256i pattern(const int8_t (&p)[32]) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }

KALEID_AVX2 __m256i channel_sum(const __m256i (&in)[3], const int8_t (&pat)[3][2][32], int first) {
    __m256i sum = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
        sum = _mm256_add_epi16(sum, _mm256_shuffle_epi8(in[first], pattern(pat[c][0])));
        sum = _mm256_add_epi16(sum, _mm256_shuffle_epi8(in[first + 1], pattern(pat[c][1])));
    }
    return sum;
}

KALEID_AVX2 __m256i grey_of(__m256i sum, bool negate_before) {
    if (negate_before) sum = _mm256_sub_epi16(_mm256_set1_epi16(765), sum);
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<int16_t>(0xAAAB))), 1);
}

__attribute__((target("avx2"))) void tint_span_avx2(const TintFactors& f, bool negate_before, uint8_t* p,
                                                     int64_t blocks) {
    const TintPatterns& t = tint_patterns;
    for (int64_t b = 0; b < blocks; ++b, p += 96) {
        const __m256i in[3] = {_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48),
                                                   reinterpret_cast<const __m128i*>(p)),
                               _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 64),
                                                   reinterpret_cast<const __m128i*>(p + 16)),
                               _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 80),
                                                   reinterpret_cast<const __m128i*>(p + 32))};
        const __m256i grey = _mm256_packus_epi16(grey_of(channel_sum(in, t.sum_lo, 0), negate_before),
                                                 grey_of(channel_sum(in, t.sum_hi, 1), negate_before));
        for (int v = 0; v < 3; ++v) {
            __m256i half[2];
            for (int h = 0; h < 2; ++h) {
                const __m256i g = _mm256_shuffle_epi8(grey, pattern(t.spread[v][h]));
                half[h] = _mm256_add_epi16(_mm256_mulhi_epu16(g, f.factor[v][h]), _mm256_and_si256(g, f.keep[v][h]));
            }
            const __m256i out = _mm256_xor_si256(_mm256_packus_epi16(half[0], half[1]), f.flip);
            _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(p + 48 + 16 * v), reinterpret_cast<__m128i*>(p + 16 * v),
                                 out);
        }
    }
}

#endif  // KALEID_HAS_AVX2_LANES

void tint_row_table(const TintTable& table, uint8_t* p, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i, p += 3) {
        const uint8_t* out = table.bgr[p[0] + p[1] + p[2]];
        p[0] = out[0];
        p[1] = out[1];
        p[2] = out[2];
    }
}

// What the vectors need besides the table: the tint and the two negatives.
struct TintJob {
    const TintTable& table;
    uint8_t tint[3];  // blue, green, red
    bool negate_before, negate_after;
};

void tint_row(const TintJob& job, uint8_t* p, int64_t pixels) {
#ifdef KALEID_HAS_AVX2_LANES
    if (lanes::have_avx2() && pixels >= 32) {
        const TintFactors f = make_tint_factors(job.tint, job.negate_after);
        tint_span_avx2(f, job.negate_before, p, pixels / 32);
        p += pixels / 32 * 96;
        pixels %= 32;
    }
#endif
    tint_row_table(job.table, p, pixels);
}

bool filters_active(const ScreenFilters& f) {
    return f.monochrome_on || f.negative_mode == NegativeBeforeTint || f.negative_mode == NegativeAfterTint;
}

}  // namespace

void apply_screen_filters(const ScreenFilters& f, Surface& target, const ClipRect& area) {
    if (!filters_active(f) || !surface_has_image(target) || target.bit_count != 24) return;
    const ClipRect r = intersect_rects(area, {0, 0, target.width - 1, target.height - 1});
    if (rect_empty(r)) return;
    const bool whole = r.left == 0 && r.top == 0 && r.right == target.width - 1 && r.bottom == target.height - 1;
    if (!f.monochrome_on) {
        // Only one of the two negatives is on.
        if (whole) return negate(target.pixels.data(), target.pixels.size());
        for (int32_t y = r.top; y <= r.bottom; ++y)
            negate(surface_pixel(target, r.left, y), static_cast<size_t>(r.right - r.left + 1) * 3);
        return;
    }
    const TintTable table = make_tint_table(f);
    const TintJob job{table,
                      {byte_of(f.monochrome_tint[2]), byte_of(f.monochrome_tint[1]), byte_of(f.monochrome_tint[0])},
                      f.negative_mode == NegativeBeforeTint,
                      f.negative_mode == NegativeAfterTint};
    if (whole && target.stride == target.width * 3)
        return tint_row(job, target.pixels.data(), int64_t{target.width} * target.height);
    for (int32_t y = r.top; y <= r.bottom; ++y) tint_row(job, surface_pixel(target, r.left, y), r.right - r.left + 1);
}

}  // namespace kaleid
