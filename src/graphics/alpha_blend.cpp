#include "graphics/alpha_blend.h"

#include <cstring>
#include <vector>

#include "graphics/blend.h"
#include "graphics/byte_lanes_avx2.h"
#include "graphics/spread.h"

namespace kaleid {

namespace {

struct DividedProduct {
    uint8_t operator()(uint8_t i, uint8_t j) const { return static_cast<uint8_t>(blend_divide(uint32_t{i} * j)); }
};

// d = T(s, 255 − w) + T(d, w), or with `Premultiplied` min(255, s + T(d, w)),
// byte by byte; `s_scale` (blend_scale_factor of the global alpha, or 0 for
// none) first takes s to T(s, g).
template <bool Premultiplied>
void blend_bytes(const uint8_t* __restrict s, const uint8_t* __restrict w, uint8_t* __restrict d,
                 int32_t n, uint32_t s_scale) {
    for (int32_t k = 0; k < n; ++k) {
        uint8_t source = s[k];
        if (s_scale) source = static_cast<uint8_t>((source * s_scale) >> 16);
        if constexpr (Premultiplied) {
            const uint16_t v = static_cast<uint16_t>(source + blend_lane_product(d[k], w[k]));
            d[k] = static_cast<uint8_t>(v > 255 ? 255 : v);
        } else {
            d[k] = static_cast<uint8_t>(blend_lane_product(source, static_cast<uint8_t>(255 - w[k])) +
                                        blend_lane_product(d[k], w[k]));
        }
    }
}

void blend_rows_bytes(const AlphaRows& rows, AlphaRule rule, uint8_t g) {
    const int32_t n = rows.width * 3;
    std::vector<uint8_t> weights(static_cast<size_t>(rows.width)), spread(static_cast<size_t>(n));
    const bool premultiplied = rule == AlphaRule::Premultiplied || rule == AlphaRule::PremultipliedGlobal;
    // Under a global alpha the mask rule is the plain one with the weight of
    // the destination 255 − T(255 − m, g); the premultiplied one scales the
    // source instead.
    const uint32_t s_scale = rule == AlphaRule::PremultipliedGlobal && g < 255 ? blend_scale_factor(g) : 0;
    for (int32_t r = 0; r < rows.height; ++r) {
        const uint8_t* s = rows.colour + r * rows.src_step;
        const uint8_t* m = rows.mask + r * rows.src_step;
        uint8_t* d = rows.dst + r * rows.dst_step;
        if (rule == AlphaRule::MaskGlobal) {
            for (int32_t x = 0; x < rows.width; ++x)
                weights[x] = static_cast<uint8_t>(255 - blend_lane_product(static_cast<uint8_t>(255 - m[3 * x]), g));
        } else {
            for (int32_t x = 0; x < rows.width; ++x) weights[x] = m[3 * x];
        }
        spread_to_bytes(weights.data(), spread.data(), rows.width);
        if (premultiplied)
            blend_bytes<true>(s, spread.data(), d, n, s_scale);
        else
            blend_bytes<false>(s, spread.data(), d, n, 0);
    }
}

#ifdef KALEID_HAS_AVX2_LANES

using lanes::even_bytes;
using lanes::load;
using lanes::odd_bytes;
using lanes::store;

// Thirty-two pixels (96 bytes) a step, as three vectors of 32 bytes, each
// two 16-byte parts. A byte's weight is the first mask byte of its pixel:
// byte i of part c of a 16-pixel group (c = 0, 1, 2) weighs by mask byte
// 3 ⌊(16c + i) / 3⌋ of the group, which lies among the 16 mask bytes from 15c
// on, so one byte shuffle spreads the weights of a part from those 16 bytes.
// The products are taken in 16-bit lanes, the even bytes of a vector in the
// low halves of its lanes and the odd ones shifted down; the shuffles write
// each weight w into both halves of the lane of its byte (257 w), and once
// more under the byte itself.
struct Avx2Patterns {
    alignas(32) int8_t even[3][32];
    alignas(32) int8_t odd[3][32];
    alignas(32) int8_t bytes[3][32];
};

// The three vectors of a group hold parts (0, 1), (2, 0) and (1, 2), their
// mask bytes loaded from these offsets of the group's mask.
constexpr int32_t part_of[3][2] = {{0, 1}, {2, 0}, {1, 2}};
constexpr int32_t mask_at[3][2] = {{0, 15}, {30, 48}, {63, 78}};

constexpr Avx2Patterns make_avx2_patterns() {
    Avx2Patterns p{};
    for (int v = 0; v < 3; ++v)
        for (int half = 0; half < 2; ++half) {
            const int c = part_of[v][half];
            for (int j = 0; j < 8; ++j)
                for (int parity = 0; parity < 2; ++parity) {
                    const int byte = 16 * c + 2 * j + parity;
                    const auto weight = static_cast<int8_t>(3 * (byte / 3) - 15 * c);
                    int8_t* lanes = parity == 0 ? p.even[v] : p.odd[v];
                    lanes[16 * half + 2 * j] = lanes[16 * half + 2 * j + 1] = weight;
                    p.bytes[v][16 * half + 2 * j + parity] = weight;
                }
        }
    return p;
}

constexpr Avx2Patterns avx2_patterns = make_avx2_patterns();

// The weights of one vector: 257 w in the lanes of its even and of its odd
// bytes, and w under each byte.
struct Avx2Weights {
    __m256i even, odd, bytes;
};

// T(x, g) byte by byte for a constant g ≤ 254: one unsigned multiply-high of
// each lane by blend_scale_factor(g). (At g = 255 the global rules are the
// rules without one.)
KALEID_AVX2 __m256i scaled_bytes(__m256i x, __m256i g_scale) {
    return _mm256_or_si256(_mm256_mulhi_epu16(even_bytes(x), g_scale),
                           _mm256_slli_epi16(_mm256_mulhi_epu16(odd_bytes(x), g_scale), 8));
}

// T(d, m) byte by byte: 257 m + 1 is the factor of m.
KALEID_AVX2 __m256i kept_part(__m256i d, const Avx2Weights& m) {
    const __m256i one = _mm256_set1_epi16(1);
    return lanes::products(d, _mm256_add_epi16(m.even, one), _mm256_add_epi16(m.odd, one),
                           _mm256_blendv_epi8(_mm256_setzero_si256(), d, m.bytes));
}

// One vector of 32 bytes by the rule; g_scale is blend_scale_factor(g) in
// every lane. MaskGlobal comes here as Mask with its weights changed.
template <AlphaRule Rule>
KALEID_AVX2 __m256i blend_vector(__m256i s, __m256i d, const Avx2Weights& m, __m256i g_scale) {
    if constexpr (Rule == AlphaRule::Mask) {
        return lanes::mix_bytes(s, d, m.even, m.odd, m.bytes);
    } else if constexpr (Rule == AlphaRule::Premultiplied) {
        return _mm256_adds_epu8(s, kept_part(d, m));
    } else {
        static_assert(Rule == AlphaRule::PremultipliedGlobal);
        return _mm256_adds_epu8(scaled_bytes(s, g_scale), kept_part(d, m));
    }
}

// Under a global alpha the mask rule is the plain one with the weight
// 255 − T(255 − m, g), taken here for every mask byte before the spread.
KALEID_AVX2 __m256i global_weights(__m256i mask, __m256i g_scale) {
    const __m256i all = _mm256_set1_epi8(-1);
    return _mm256_xor_si256(scaled_bytes(_mm256_xor_si256(mask, all), g_scale), all);
}

// One group: the destination bytes are read from `in` and written to `out`.
template <AlphaRule Rule>
KALEID_AVX2 void blend_group_avx2(const uint8_t* s, const uint8_t* m, const uint8_t* in, uint8_t* out,
                                  __m256i g_scale) {
    constexpr AlphaRule Spread = Rule == AlphaRule::MaskGlobal ? AlphaRule::Mask : Rule;
#pragma GCC unroll 3
    for (int v = 0; v < 3; ++v) {
        __m256i mask = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(m + mask_at[v][1]),
                                           reinterpret_cast<const __m128i*>(m + mask_at[v][0]));
        if constexpr (Rule == AlphaRule::MaskGlobal) mask = global_weights(mask, g_scale);
        const Avx2Weights weights{lanes::shuffle(mask, avx2_patterns.even[v]),
                                  lanes::shuffle(mask, avx2_patterns.odd[v]),
                                  lanes::shuffle(mask, avx2_patterns.bytes[v])};
        store(out + 32 * v, blend_vector<Spread>(load(s + 32 * v), load(in + 32 * v), weights, g_scale));
    }
}

KALEID_AVX2 void copy_group(const uint8_t* from, uint8_t* to) {
    for (int v = 0; v < 3; ++v) store(to + 32 * v, load(from + 32 * v));
}

// Full groups, in place or from rows.under. A row of at least one group
// ends with a group that overlaps the one before it: its destination bytes
// are read before that group writes them, so the bytes they share are
// blended from the same values twice. A shorter row goes through a
// group-sized copy.
template <AlphaRule Rule>
__attribute__((target("avx2"))) void blend_rows_avx2(const AlphaRows& rows, uint8_t global) {
    constexpr int32_t Group = 32;
    const __m256i g = _mm256_set1_epi16(static_cast<int16_t>(blend_scale_factor(global)));
    const int32_t w = rows.width, full = w / Group * Group;
    alignas(32) uint8_t ts[3 * Group] = {}, tm[3 * Group] = {}, td[3 * Group] = {};
    for (int32_t i = 0; i < rows.height; ++i) {
        const int32_t r = rows.dst_step < 0 ? rows.height - 1 - i : i;  // up through memory
        const uint8_t* s = rows.colour + r * rows.src_step;
        const uint8_t* m = rows.mask + r * rows.src_step;
        uint8_t* d = rows.dst + r * rows.dst_step;
        const uint8_t* in = rows.under ? rows.under + r * rows.dst_step : d;
        if (w < Group) {
            const size_t bytes = static_cast<size_t>(w) * 3;
            std::memcpy(ts, s, bytes);
            std::memcpy(tm, m, bytes);
            std::memcpy(td, in, bytes);
            blend_group_avx2<Rule>(ts, tm, td, td, g);
            std::memcpy(d, td, bytes);
            continue;
        }
        const int32_t last = 3 * (w - Group);
        for (int32_t x = 0; x < full; x += Group) {
            // The last full group is the only one the tail overlaps. Its bytes
            // are kept just before it: read at the start of the row, the end
            // of the row would not be in the cache yet, and the wait for it
            // stalls the whole row.
            if (x + Group == full && full != w) copy_group(in + last, td);
            blend_group_avx2<Rule>(s + 3 * x, m + 3 * x, in + 3 * x, d + 3 * x, g);
        }
        if (full != w) blend_group_avx2<Rule>(s + last, m + last, td, d + last, g);
    }
}

#endif  // KALEID_HAS_AVX2_LANES

}  // namespace

void bring_under(AlphaRows& rows) {
    if (!rows.under) return;
    for (int32_t r = 0; r < rows.height; ++r)
        std::memmove(rows.dst + r * rows.dst_step, rows.under + r * rows.dst_step, static_cast<size_t>(rows.width) * 3);
    rows.under = nullptr;
}

bool alpha_kernel_available(AlphaKernel kernel) {
    switch (kernel) {
        case AlphaKernel::Plain:
        case AlphaKernel::Bytes:
            return true;
        case AlphaKernel::Avx2:
#ifdef KALEID_HAS_AVX2_LANES
            return lanes::have_avx2();
#else
            return false;
#endif
    }
    return false;
}

AlphaKernel fastest_alpha_kernel() {
    static const AlphaKernel best =
        alpha_kernel_available(AlphaKernel::Avx2) ? AlphaKernel::Avx2 : AlphaKernel::Bytes;
    return best;
}

void blend_alpha_rows(const AlphaRows& given, AlphaRule rule, uint8_t g, AlphaKernel kernel) {
    AlphaRows rows = given;
    if (kernel != AlphaKernel::Avx2) bring_under(rows);
#ifdef KALEID_HAS_AVX2_LANES
    if (kernel == AlphaKernel::Avx2) {
        if (g == 255 && rule == AlphaRule::MaskGlobal) rule = AlphaRule::Mask;
        if (g == 255 && rule == AlphaRule::PremultipliedGlobal) rule = AlphaRule::Premultiplied;
        switch (rule) {
            case AlphaRule::Mask: return blend_rows_avx2<AlphaRule::Mask>(rows, g);
            case AlphaRule::MaskGlobal: return blend_rows_avx2<AlphaRule::MaskGlobal>(rows, g);
            case AlphaRule::Premultiplied: return blend_rows_avx2<AlphaRule::Premultiplied>(rows, g);
            case AlphaRule::PremultipliedGlobal:
                return blend_rows_avx2<AlphaRule::PremultipliedGlobal>(rows, g);
        }
    }
#endif
    if (kernel == AlphaKernel::Bytes) return blend_rows_bytes(rows, rule, g);
    blend_alpha_rows_plain(rows, rule, g, DividedProduct{});
}

}  // namespace kaleid
