#include "archive/lzss.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "archive/bits.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#define KALEID_LZSS_GATHER 1
#else
#define KALEID_LZSS_GATHER 0
#endif

namespace kaleid {
namespace {

constexpr int WindowStart = 239;
constexpr int MinMatch = 2;
constexpr int MaxMatch = 17;

// Positions from the start on are spaces; the rest are never read by a
// conforming stream before they are written, and start as zero.
std::array<uint8_t, 256> initial_window() {
    std::array<uint8_t, 256> window{};
    for (int i = 0; i < WindowStart; ++i) window[i] = 0x20;
    return window;
}

// A copy writes a fixed 16 bytes (and one more for the longest) where it is
// far enough back not to read what it writes.
constexpr size_t Slack = 16;
// A round is a run of up to five literals and the match that ends it, at
// most 4 × 9 + 13 bits, which a top-up of the bits from the middle of the
// input always leaves; the top-up takes at most 7 bytes.
constexpr uint64_t RunLiterals = 5;
constexpr size_t RoundInput = 7;
// Output a round may advance by, and the room past the write position it
// writes to.
constexpr size_t RoundOutput = (RunLiterals - 1) + MaxMatch;
constexpr size_t RoundRoom = RunLiterals + MaxMatch;

// One round of decode_rounds. The flag bits of text are as good as random,
// so a round does not branch on them: it stores the five bytes that follow
// the next five flags as if they were literals, finds the first match flag
// among them, and copies 17 bytes for that match, from a harmless distance
// with nothing kept when all five were literals. `Gather` takes the five
// bytes in one instruction, where the processor has it.
template <bool Gather>
[[gnu::always_inline]] inline void decode_round(uint64_t& bits, uint64_t& count, uint8_t*& o,
                                                uint64_t window_base) {
    // The flags of five literals in a row, and a stop after the fifth.
    constexpr uint64_t Flags = 0x8040201008000000;
    constexpr uint64_t Stop = uint64_t{1} << (63 - 9 * RunLiterals);
#if KALEID_LZSS_GATHER
    if constexpr (Gather) {
        // The eight bits after each of the five flags.
        constexpr uint64_t Bytes = 0x7FBFDFEFF7F80000;
        uint64_t gathered;
        // Written out, since the intrinsic cannot be inlined into a function
        // not compiled for the instruction.
        asm("pextq %2, %1, %0" : "=r"(gathered) : "r"(bits), "r"(Bytes));
        const uint64_t literals = __builtin_bswap64(gathered << 24);
        std::memcpy(o, &literals, 8);
    } else
#endif
    {
        for (uint64_t i = 0; i < RunLiterals; ++i) o[i] = static_cast<uint8_t>(bits >> (55 - 9 * i));
    }
    // Nine bits per literal before the first match flag.
    const uint64_t skipped = static_cast<uint64_t>(std::countl_zero((~bits & Flags) | Stop));
    const uint64_t run = skipped >> 3;  // 9 × run / 8 rounds down to run below 8
    // All ones when a match ends the run.
    const uint64_t match = 0 - static_cast<uint64_t>(skipped < 9 * RunLiterals);
    const uint64_t fields = (bits << skipped) >> 51;
    uint8_t* to = o + run;
    // 256 less the distance back (1 … 256) to the window position: the
    // window position of `to` is (window_base + to) mod 256, and only these
    // low 8 bits of the sum are used. Any distance will do for no match.
    const uint64_t near = ((fields >> 4) - (window_base + reinterpret_cast<uintptr_t>(to))) & 0xFF;
    const uint64_t length = ((fields & 0xF) + MinMatch) & match;
    const uint8_t* from = to - 256 + near;
    uint8_t copy[Slack];
    std::memcpy(copy, from, Slack);
    const uint8_t last = from[Slack];
    std::memcpy(to, copy, Slack);
    to[Slack] = last;
    if (near + length > 256) [[unlikely]] {
        // It reads bytes it writes itself, one by one.
        for (uint64_t i = 0; i < length; ++i) to[i] = from[i];
    }
    // In two steps, so that the bits move on as soon as the run is known.
    bits = (bits << skipped) << (13 & match);
    count -= skipped + (13 & match);
    o = to + length;
}

// The hot loop of lzss_decode, from the point where 256 bytes are out (so
// every copy reads the output itself) for as long as the input has 8 bytes
// for a top-up and the output room for a round; `end` is the last write
// position a round may start at. The state is kept in locals, since the
// byte stores could alias it otherwise.
// Returns the new write position; `in` is left after the last whole round.
template <bool Gather>
[[gnu::always_inline]] inline size_t decode_rounds_with(BitBuffer& in, uint8_t* base, size_t at,
                                                        size_t end) {
    const uint8_t* next = in.data + in.next;
    const uint8_t* const last_fill = in.data + in.size - 8;
    uint64_t bits = in.bits;
    uint64_t count = static_cast<uint64_t>(in.count);
    uint8_t* o = base + at;
    uint8_t* const stop = base + end;
    const uint64_t window_base = WindowStart - reinterpret_cast<uintptr_t>(base);
    while (next <= last_fill && o <= stop) {
        // Rounds that cannot run out of input or room, without checking.
        size_t rounds = std::min(static_cast<size_t>(last_fill - next) / RoundInput,
                                 static_cast<size_t>(stop - o) / RoundOutput) + 1;
        do {
            // fill_bits, on the locals.
            uint64_t word;
            std::memcpy(&word, next, 8);
            if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
            bits |= word >> count;
            next += 7 - (count >> 3);
            count |= 56;
            decode_round<Gather>(bits, count, o, window_base);
        } while (--rounds != 0);
    }
    in.next = static_cast<size_t>(next - in.data);
    in.bits = bits;
    in.count = static_cast<int>(count);
    return static_cast<size_t>(o - base);
}

size_t decode_rounds_plain(BitBuffer& in, uint8_t* base, size_t at, size_t end) {
    return decode_rounds_with<false>(in, base, at, end);
}

#if KALEID_LZSS_GATHER
// The same loop compiled for processors with the bit gathering and counting
// instructions (and shifts that leave the flags alone).
[[gnu::target("bmi,bmi2,lzcnt")]] size_t decode_rounds_gather(BitBuffer& in, uint8_t* base,
                                                              size_t at, size_t end) {
    return decode_rounds_with<true>(in, base, at, end);
}

// AMD processors before family 19h gather bits in microcode, slower than
// the plain loop.
bool gathers_fast() {
    unsigned a, b, c, d;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_BMI2)) return false;
    if (!__get_cpuid(0x80000001, &a, &b, &c, &d) || !(c & bit_LZCNT)) return false;
    __get_cpuid(0, &a, &b, &c, &d);
    const bool amd = b == 0x68747541 || b == 0x6F677948;  // "Auth", "Hygo"
    __get_cpuid(1, &a, &b, &c, &d);
    unsigned family = (a >> 8) & 0xF;
    if (family == 0xF) family += (a >> 20) & 0xFF;
    return !amd || family >= 0x19;
}
#endif

using Rounds = size_t (*)(BitBuffer&, uint8_t*, size_t, size_t);

Rounds fastest_rounds() {
#if KALEID_LZSS_GATHER
    if (gathers_fast()) return decode_rounds_gather;
#endif
    return decode_rounds_plain;
}

// The window is always the last 256 bytes produced, the one at the write
// position the oldest, so a copy from window position p reads the output
// (r − p) mod 256 bytes back (256 for 0), with r the write position. Before
// 256 bytes have been produced, the bytes "before the output" are those the
// window starts with. So the decoder copies within its output, as LZ77 does.
std::vector<uint8_t> decode(const uint8_t* data, size_t size, size_t max_output, Rounds rounds) {
    const std::array<uint8_t, 256> window = initial_window();
    // Grown as needed: the stored size comes from the archive and may be a
    // lie. Room for the four tokens one top-up of the bits can hold, and
    // slack for a short copy to write a fixed 16 bytes.
    constexpr size_t Room = 4 * MaxMatch + Slack;
    std::vector<uint8_t> out(std::min(max_output, size * 2) + Room);
    uint8_t* base = out.data();
    size_t at = 0;
    BitBuffer in = make_bit_buffer(data, size);
    // One whole token: a flag bit 1 and a byte, or a flag bit 0, a window
    // position and a length.
    auto token = [&] {
        uint8_t* o = base + at;
        if (in.bits >> 63) {
            *o = static_cast<uint8_t>(take_bits(in, 9));
            ++at;
            return;
        }
        const uint32_t fields = take_bits(in, 13);
        const uint32_t p = (fields >> 4) & 0xFF;
        const size_t length = std::min<size_t>((fields & 0xF) + MinMatch, max_output - at);
        const uint32_t r = (WindowStart + at) & 0xFF;
        const ptrdiff_t back = ((r - p) & 0xFF) == 0 ? 256 : (r - p) & 0xFF;
        if (back > static_cast<ptrdiff_t>(at)) {
            for (size_t i = 0; i < length; ++i) {
                // Bytes before the output are the window's first contents.
                const ptrdiff_t from = static_cast<ptrdiff_t>(at + i) - back;
                o[i] = from < 0 ? window[static_cast<size_t>(WindowStart + from) & 0xFF]
                                : base[from];
            }
        } else if (back >= static_cast<ptrdiff_t>(Slack)) {
            std::memcpy(o, o - back, Slack);
            if (length > Slack) o[Slack] = o[static_cast<ptrdiff_t>(Slack) - back];
        } else {
            // It reads bytes it writes itself, one by one.
            for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(length); ++i) o[i] = (o - back)[i];
        }
        at += length;
    };
    while (at < max_output) {
        fill_bits(in);
        if (out.size() < at + Room) {
            out.resize(std::max(out.size() * 2, at + Room));
            base = out.data();
        }
        if (at >= 256 && in.size >= 8 && max_output - at >= RoundRoom) {
            // Rounds while the output has room for them, and stops short of
            // the bound so that no copy there needs cutting.
            const size_t end = std::min(out.size(), max_output) - RoundRoom;
            if (at <= end && in.next + 8 <= in.size) {
                at = rounds(in, base, at, end);
                continue;
            }
        }
        if (in.count >= 13) {
            do token();
            while (in.count >= 13 && at < max_output);
            continue;
        }
        // The last bits of the input: a token only if it is whole.
        if (in.count < 9 || (!(in.bits >> 63) && in.count < 13)) break;
        token();
    }
    out.resize(at);
    return out;
}

}  // namespace

std::vector<uint8_t> lzss_decode(const uint8_t* data, size_t size, size_t max_output) {
    static const Rounds rounds = fastest_rounds();
    return decode(data, size, max_output, rounds);
}

std::vector<uint8_t> lzss_decode_plain(const uint8_t* data, size_t size, size_t max_output) {
    return decode(data, size, max_output, decode_rounds_plain);
}

std::vector<uint8_t> lzss_encode(const uint8_t* data, size_t size) {
    std::array<uint8_t, 256> window = initial_window();
    // Window positions a decoder has a defined value for: the spaces, then
    // every position once it has been written.
    std::array<bool, 256> known{};
    for (int i = 0; i < WindowStart; ++i) known[i] = true;
    uint8_t r = WindowStart;
    BitWriter out;
    size_t at = 0;
    while (at < size) {
        size_t limit = std::min<size_t>(MaxMatch, size - at);
        int best_length = 0, best_position = 0;
        for (int p = 0; p < 256 && limit >= MinMatch; ++p) {
            int length = 0;
            // A copy reads its own output once it reaches the positions it
            // has written (from r on), so compare against the input there.
            while (static_cast<size_t>(length) < limit) {
                int q = (p + length) & 0xFF;
                int written = (q - r) & 0xFF;
                uint8_t c;
                if (written < length) c = data[at + static_cast<size_t>(written)];
                else if (known[q]) c = window[q];
                else break;
                if (c != data[at + static_cast<size_t>(length)]) break;
                ++length;
            }
            if (length > best_length) {
                best_length = length;
                best_position = p;
                if (static_cast<size_t>(length) == limit) break;
            }
        }
        int emitted;
        if (best_length >= MinMatch) {
            write_bits(out, 0, 1);
            write_bits(out, static_cast<uint32_t>(best_position), 8);
            write_bits(out, static_cast<uint32_t>(best_length - MinMatch), 4);
            emitted = best_length;
        } else {
            write_bits(out, 1, 1);
            write_bits(out, data[at], 8);
            emitted = 1;
        }
        for (int i = 0; i < emitted; ++i) {
            window[r] = data[at++];
            known[r] = true;
            ++r;
        }
    }
    return out.bytes;
}

}  // namespace kaleid
